// Debian's static web servers, as the site's tests start them: nginx, Apache, lighttpd and
// Caddy, and python's http.server, each on 127.0.0.1 at a port of the test's, serving a folder
// of the test's, keeping its own files (pid, logs, temporary files) in a scratch folder, and
// otherwise with Debian's default configuration: lighttpd's, Caddy's and nginx's are Debian's
// own files with those paths put in; Apache's is the part of Debian's that serves static files
// (its modules, MIME types and defaults), since the rest needs the system's own folders.
// Each host is set up in one of four ways:
//   default      as it comes;
//   301, 308     index.html redirected to its folder's address, with that status (as Cloudflare
//                Pages and Netlify's "pretty URLs" do);
//   validators   validators made from a file's time and size alone (the ETag of nginx, Apache
//                and Caddy as they come; lighttpd's without the inode; python's Last-Modified);
//   by-time      Last-Modified alone, no ETag (Apache's FileETag None, nginx's etag off,
//                lighttpd's etags disabled, Caddy's ETag header taken out); python's as it
//                comes, and so not set up again (setupsOf).
//
// The programs are those of Debian's packages, or those ACPOWER_SERVER_nginx, _apache2,
// _lighttpd, _caddy and _python3 name.
//   const host = await startServer(NAME, { folder, port, scratch, setup });
//   await host.stop(); await host.start();   (the same port and folder again)
'use strict';

const { spawn } = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');

const SERVERS = ['nginx', 'apache', 'lighttpd', 'caddy', 'python'];
const SETUPS = ['default', '301', '308', 'validators', 'by-time'];
const setupsOf = (server) =>
  server === 'python' ? SETUPS.filter((setup) => setup !== 'by-time') : SETUPS;

const program = (name) => process.env[`ACPOWER_SERVER_${name}`] || name;
const redirectStatus = (setup) => (setup === '301' || setup === '308' ? Number(setup) : 0);

// Each server's command and configuration, from the port, folder, scratch and setup.
const CONFIGURE = {
  nginx({ port, folder, scratch, setup }) {
    const debian = fs.readFileSync('/etc/nginx/nginx.conf', 'utf8');
    const site = fs
      .readFileSync('/etc/nginx/sites-available/default', 'utf8')
      .replace(/^\s*listen \[::\].*$/m, '')
      .replace(/listen 80 default_server;/, `listen 127.0.0.1:${port} default_server;`)
      .replace(/root \/var\/www\/html;/, `root "${folder}";`)
      .replace(
        /server_name _;/,
        'server_name _;' +
          (redirectStatus(setup)
            ? `\n\tif ($request_uri ~ "^(.*/)index\\.html$") { return ${redirectStatus(setup)} $1; }`
            : '') +
          (setup === 'by-time' ? '\n\tetag off;' : ''),
      );
    const config = debian
      .replace(/^user .*$/m, '')
      .replace(/^pid .*$/m, `pid ${scratch}/nginx.pid;`)
      .replace(/^include \/etc\/nginx\/modules-enabled.*$/m, '')
      .replace(/access_log [^;]*;/g, 'access_log off;')
      .replace(/error_log [^;]*;/g, `error_log ${scratch}/error.log;`)
      .replace(
        /include \/etc\/nginx\/sites-enabled\/\*;/,
        ['client_body', 'proxy', 'fastcgi', 'uwsgi', 'scgi']
          .map((kind) => `${kind}_temp_path ${scratch}/${kind};`)
          .join('\n') + `\nerror_log ${scratch}/error.log;\n${site}`,
      );
    fs.writeFileSync(`${scratch}/nginx.conf`, config);
    return [
      program('nginx'),
      ['-e', `${scratch}/error.log`, '-g', 'daemon off;', '-c', `${scratch}/nginx.conf`],
    ];
  },

  apache({ port, folder, scratch, setup }) {
    const modules = ['mpm_event', 'authz_core', 'mime', 'dir', 'rewrite'];
    const redirect = redirectStatus(setup)
      ? // The request as sent, not the index that the folder's address is served from.
        `RewriteEngine On\nRewriteCond %{THE_REQUEST} "^GET (\\S*/)index\\.html[ ?]"\n` +
        `RewriteRule ^ %1 [R=${redirectStatus(setup)},L,NE]\n`
      : '';
    const config = [
      ...modules.map((name) => `LoadModule ${name}_module /usr/lib/apache2/modules/mod_${name}.so`),
      `ServerName 127.0.0.1`,
      `Listen 127.0.0.1:${port}`,
      `PidFile ${scratch}/apache.pid`,
      `ErrorLog ${scratch}/error.log`,
      `DefaultRuntimeDir ${scratch}`,
      'TypesConfig /etc/mime.types',
      'DirectoryIndex index.html',
      `DocumentRoot "${folder}"`,
      `<Directory "${folder}">\nRequire all granted\nAllowOverride None\n</Directory>`,
      { validators: 'FileETag MTime Size', 'by-time': 'FileETag None' }[setup] || '',
      redirect,
    ].join('\n');
    fs.writeFileSync(`${scratch}/apache.conf`, config);
    return [program('apache2'), ['-f', `${scratch}/apache.conf`, '-DFOREGROUND']];
  },

  lighttpd({ port, folder, scratch, setup }) {
    const config = fs
      .readFileSync('/etc/lighttpd/lighttpd.conf', 'utf8')
      .replace(/^server\.document-root.*$/m, `server.document-root = "${folder}"`)
      .replace(/^server\.upload-dirs.*$/m, `server.upload-dirs = ( "${scratch}" )`)
      .replace(/^server\.errorlog.*$/m, `server.errorlog = "${scratch}/error.log"`)
      .replace(/^server\.pid-file.*$/m, `server.pid-file = "${scratch}/lighttpd.pid"`)
      .replace(/^server\.(username|groupname).*$/gm, '')
      .replace(/^server\.port.*$/m, `server.port = ${port}\nserver.bind = "127.0.0.1"`)
      .replace(/^include_shell "\/usr\/share\/lighttpd\/use-ipv6\.pl.*$/m, '')
      .concat(
        redirectStatus(setup)
          ? `\nurl.redirect = ( "^(.*/)index\\.html$" => "$1" )\n` +
              `url.redirect-code = ${redirectStatus(setup)}\n`
          : '',
        {
          validators: '\netag.use-inode = "disable"\n',
          'by-time': '\nstatic-file.etags = "disable"\n',
        }[setup] || '',
      );
    fs.writeFileSync(`${scratch}/lighttpd.conf`, config);
    return [program('lighttpd'), ['-D', '-f', `${scratch}/lighttpd.conf`]];
  },

  caddy({ port, folder, scratch, setup }) {
    const site = fs
      .readFileSync('/etc/caddy/Caddyfile', 'utf8')
      .replace(/^:80 \{/m, `http://127.0.0.1:${port} {`)
      .replace(/root \* \S+/, `root * "${folder}"`)
      .replace(
        /file_server/,
        (redirectStatus(setup)
          ? `@index path_regexp index ^(.*/)index\\.html$\n\tredir @index {re.index.1} ${redirectStatus(setup)}\n\t`
          : '') +
          (setup === 'by-time' ? 'header -ETag\n\t' : '') +
          'file_server',
      );
    fs.writeFileSync(
      `${scratch}/Caddyfile`,
      `{\n\tadmin off\n\tstorage file_system ${scratch}\n}\n${site}`,
    );
    return [
      program('caddy'),
      ['run', '--adapter', 'caddyfile', '--config', `${scratch}/Caddyfile`],
    ];
  },

  python({ port, folder, setup }) {
    if (!redirectStatus(setup)) {
      return [
        program('python3'),
        ['-m', 'http.server', '--bind', '127.0.0.1', '--directory', folder, String(port)],
      ];
    }
    const code = `
import functools, http.server, sys
class Host(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        path = self.path.split('?')[0]
        if path.endswith('/index.html'):
            self.send_response(${redirectStatus(setup)})
            self.send_header('Location', path[: -len('index.html')])
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        super().do_GET()
handler = functools.partial(Host, directory=sys.argv[1])
http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[2])), handler).serve_forever()
`;
    return [program('python3'), ['-c', code, folder, String(port)]];
  },
};

// Waits until the port takes connections, or the server has stopped.
async function listening(port, server) {
  for (let tries = 0; tries < 400; ++tries) {
    if (server.exitCode !== null) throw new Error(`the server stopped: ${server.output}`);
    const open = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => {
        socket.end();
        resolve(true);
      });
      socket.on('error', () => resolve(false));
    });
    if (open) return;
    await new Promise((resume) => setTimeout(resume, 25));
  }
  throw new Error(`the server did not listen on ${port}: ${server.output}`);
}

async function startServer(name, options) {
  if (!CONFIGURE[name]) throw new Error(`no web server named ${name}`);
  fs.mkdirSync(options.scratch, { recursive: true });
  const [command, args] = CONFIGURE[name](options);
  const environment = { ...process.env, HOME: options.scratch, XDG_DATA_HOME: options.scratch };
  environment.XDG_CONFIG_HOME = options.scratch;
  let server = null;
  const host = {
    async start() {
      server = spawn(command, args, { env: environment, stdio: ['ignore', 'pipe', 'pipe'] });
      server.output = '';
      const keep = (chunk) => {
        server.output += chunk;
      };
      server.stdout.on('data', keep);
      server.stderr.on('data', keep);
      await listening(options.port, server);
    },
    async stop() {
      if (!server || server.exitCode !== null) return;
      const ended = new Promise((resolve) => server.on('exit', resolve));
      server.kill('SIGTERM');
      await ended;
    },
  };
  await host.start();
  return host;
}

// A free port on 127.0.0.1.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

module.exports = { SERVERS, setupsOf, startServer, freePort };
