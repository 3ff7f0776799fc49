# Orca as the screen-reader test runs it, on a machine without a sound device: the speech
# server is never started, and Orca, speaking to none, still writes each utterance to its
# debug log ("SPEECH OUTPUT: '...'"). The log is written a line at a time, so that the test
# reads each utterance as it comes, and holds only what Orca reports at its information level:
# its every event, logged, would slow it down beside two browsers. There is no braille display
# either: Orca, looking for one at every utterance, is told there is none.
import orca.debug
import orca.settings
import orca.speech

orca.settings.enableBraille = False

orca.speech.init = lambda: None
orca.debug.debugLevel = orca.debug.LEVEL_INFO
if orca.debug.debugFile:
    orca.debug.debugFile.reconfigure(line_buffering=True)
