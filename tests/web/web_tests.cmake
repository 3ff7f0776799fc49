# The web page's tests, brought in by web/CMakeLists.txt, whose module (module_js, run under
# node by runner), page, download and site download they test: the module under node, alone
# and against the Linux program; the page in Chromium, Firefox and WebKit; the site in the three
# engines and on Debian's web servers.
set(web_tests ${CMAKE_CURRENT_LIST_DIR})

# Every recorded session, typed to the module under node, whole and in pieces.
add_test(NAME web_program_transcripts
  COMMAND ${ACPOWER_NODE} ${web_tests}/transcripts_test.js
          ${runner} ${module_js} ${PROJECT_SOURCE_DIR}/tests/transcripts)
# A run's answers as a list, and replays of them with one changed, against the module: each
# gives the total of a run typed from scratch with the same choices.
add_test(NAME web_answer_list
  COMMAND ${ACPOWER_NODE} ${web_tests}/answer_list_test.js ${module_js}
          ${PROJECT_SOURCE_DIR}/tests/transcripts)
# The page's line discipline, on its own.
add_test(NAME web_line_discipline
  COMMAND ${ACPOWER_NODE} ${web_tests}/line_discipline_test.js)
# The page's runs of the program, with a program of the test's own in place of the module.
add_test(NAME web_program_runs
  COMMAND ${ACPOWER_NODE} ${web_tests}/program_runs_test.js)
# The air conditioner to buy for a total: its classes and figures, rounded at their edges.
add_test(NAME web_unit_to_buy
  COMMAND ${ACPOWER_NODE} ${web_tests}/unit_to_buy_test.js)
# The rooms kept in the browser's storage, read back: only whole entries are trusted.
add_test(NAME web_rooms
  COMMAND ${ACPOWER_NODE} ${web_tests}/rooms_test.js)
# The build's templates: each placeholder filled once, or no page and no worker.
add_test(NAME web_templates
  COMMAND ${ACPOWER_NODE} ${web_tests}/templates_test.js ${PROJECT_SOURCE_DIR} ${page}
          ${module_js} ${module_wasm} ${npm_modules} ${PROJECT_VERSION})
# A finished run kept: the calculation's file, the answers in a link and in a file.
add_test(NAME web_keeping
  COMMAND ${ACPOWER_NODE} ${web_tests}/keeping_test.js)
# The site's page asking its worker for a new release: never a worker about to be replaced.
add_test(NAME web_offline
  COMMAND ${ACPOWER_NODE} ${web_tests}/offline_test.js)
# The site's worker, its events dispatched as a browser does, started anew between them.
add_test(NAME web_worker
  COMMAND ${ACPOWER_NODE} ${web_tests}/worker_test.js)
# The page's units, under node alone: `ctest --preset page-units`.
set_tests_properties(web_line_discipline web_program_runs web_unit_to_buy web_rooms web_templates
                     web_keeping web_answer_list web_offline web_worker
                     PROPERTIES LABELS page-units)

# The Linux suite against the module: the transcripts again, and the hostile environments
# (closed, unreadable and non-blocking input, an output that takes nothing, a flood of blank
# lines), which only a native test program can set up; and every recorded input through the
# Linux program and the module, which must give the same bytes.
# The module compared with the Linux program in one node process, a fresh instance for each
# input.
include(${PROJECT_SOURCE_DIR}/tests/native_suite.cmake)
acpower_compare_with_native(web_program EMULATOR ${runner} PROGRAM ${module_js}
  COMPARE ${ACPOWER_NODE} ${web_tests}/same_as_native.js)

# The page in the three browser engines, each from Debian's packages and driven as its own
# project drives it: Chromium (puppeteer-core over CDP), Firefox (firefox-esr, puppeteer-core
# over WebDriver BiDi) and WebKit, the engine of every iPhone browser (WebKitGTK's WebDriver
# starting its MiniBrowser, on a virtual display). An engine that is missing stops the
# configuration: no engine's tests are left out. In each, the core of the dialogue; in
# Chromium, which tells the most, also the page's requests and policy, a phone's keyboards and
# screen (screenshots land in screenshots/).
find_program(ACPOWER_CHROMIUM NAMES chromium chromium-browser REQUIRED)
find_program(ACPOWER_FIREFOX NAMES firefox-esr firefox REQUIRED)
find_program(ACPOWER_WEBKIT_DRIVER WebKitWebDriver REQUIRED)
file(GLOB minibrowser_folders /usr/lib/*/webkit2gtk-4.1)
find_program(ACPOWER_MINIBROWSER MiniBrowser PATHS ${minibrowser_folders} NO_DEFAULT_PATH
             REQUIRED)
find_program(ACPOWER_XVFB_RUN xvfb-run REQUIRED)
find_program(ACPOWER_UNZIP unzip REQUIRED) # the site's download, unpacked as its user does
set(engines_environment ACPOWER_CHROMIUM=${ACPOWER_CHROMIUM} ACPOWER_FIREFOX=${ACPOWER_FIREFOX}
    ACPOWER_WEBKIT_DRIVER=${ACPOWER_WEBKIT_DRIVER} ACPOWER_MINIBROWSER=${ACPOWER_MINIBROWSER}
    ACPOWER_UNZIP=${ACPOWER_UNZIP})
set(page_test_arguments ${page} ${npm_modules} ${PROJECT_SOURCE_DIR}/tests/transcripts)
# In each engine, also the site, unpacked from its download and served by a static host the
# test starts: kept, run without a network, replaced by a second release; in Chromium also
# installable, and asking for nothing but its own files. And what comes after the total: the
# unit to buy, the answers and the calculation kept and reopened (the answers replayed by the
# Linux program), the rooms of a home; in Chromium also the downloads and the printed page,
# read by poppler's pdftotext.
find_program(ACPOWER_PDFTOTEXT pdftotext REQUIRED)
foreach(engine chromium firefox webkit)
  set(display)
  if(engine STREQUAL webkit)
    set(display ${ACPOWER_XVFB_RUN} --auto-servernum)
  endif()
  add_test(NAME web_page_in_${engine}
    COMMAND ${display} ${ACPOWER_NODE} ${web_tests}/engine_test.js ${engine} ${page_test_arguments})
  add_test(NAME web_page_accessible_in_${engine}
    COMMAND ${display} ${ACPOWER_NODE} ${web_tests}/accessibility_test.js ${engine}
            ${page_test_arguments})
  add_test(NAME web_site_in_${engine}
    COMMAND ${display} ${ACPOWER_NODE} ${web_tests}/site_test.js ${engine} ${site_download}
            ${npm_modules} ${PROJECT_SOURCE_DIR}/tests/transcripts ${download})
  add_test(NAME web_kept_in_${engine}
    COMMAND ${display} ${ACPOWER_NODE} ${web_tests}/kept_test.js ${engine} ${page_test_arguments}
            ${ACPOWER_NATIVE_BUILD}/acpower ${ACPOWER_PDFTOTEXT})
  set_tests_properties(web_kept_in_${engine} PROPERTIES FIXTURES_REQUIRED native)
  list(APPEND browser_tests web_page_in_${engine} web_page_accessible_in_${engine}
       web_site_in_${engine} web_kept_in_${engine})
endforeach()
# The site on each of Debian's web servers and python's, in Chromium: as each comes, with
# index.html redirected to its folder (301, 308), with validators from a file's time and size,
# and from its time alone; kept, run offline, replaced by later builds (one with the same times
# and sizes), rolled back, made whole again after its cache is deleted, and retired.
foreach(server nginx apache2 lighttpd caddy python3)
  find_program(ACPOWER_SERVER_${server} ${server} PATHS /usr/sbin REQUIRED)
  list(APPEND engines_environment ACPOWER_SERVER_${server}=${ACPOWER_SERVER_${server}})
endforeach()
foreach(server nginx apache lighttpd caddy python)
  add_test(NAME web_site_on_${server}
    COMMAND ${ACPOWER_NODE} ${web_tests}/site_hosts_test.js ${server} ${site_download}
            ${npm_modules} ${PROJECT_SOURCE_DIR}/tests/transcripts)
  list(APPEND browser_tests web_site_on_${server})
endforeach()
# What Debian's screen reader, Orca, says of the typical session in Firefox and in Chromium, on
# a virtual display with a session bus and the accessibility bus (with_screen_reader.sh).
find_program(ACPOWER_ORCA orca REQUIRED)
find_program(ACPOWER_DBUS_RUN_SESSION dbus-run-session REQUIRED)
# The test NAME, Orca hearing ENGINE's window; with `text`, in the text view, chosen by its button.
function(acpower_heard_test name engine)
  add_test(NAME ${name}
    COMMAND ${ACPOWER_XVFB_RUN} --auto-servernum ${web_tests}/with_screen_reader.sh
            ${ACPOWER_NODE} ${web_tests}/screen_reader_test.js ${engine} ${page_test_arguments}
            ${ARGN})
  # Orca runs once for each user: a second one refuses to start.
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK orca)
  set(browser_tests ${browser_tests} ${name} PARENT_SCOPE)
endfunction()
acpower_heard_test(web_heard_in_firefox firefox)
acpower_heard_test(web_heard_in_chromium chromium)
acpower_heard_test(web_heard_in_firefox_text_view firefox text)
add_test(NAME web_page_in_chromium_closely
  COMMAND ${ACPOWER_NODE} ${web_tests}/page_test.js ${page_test_arguments}
          ${PROJECT_BINARY_DIR}/screenshots)
add_test(NAME web_page_on_a_phone
  COMMAND ${ACPOWER_NODE} ${web_tests}/phone_test.js ${page_test_arguments})
set_tests_properties(${browser_tests} web_page_in_chromium_closely web_page_on_a_phone
  PROPERTIES TIMEOUT 600 ENVIRONMENT "${engines_environment}")
