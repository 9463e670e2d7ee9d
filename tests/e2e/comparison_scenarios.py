# comparison_scenarios.py WORK: writes the small scenarios the Windows and
# the web players are compared on with the Linux headless player: a key
# table tour, discovery cases (windows.sh and web.sh).
import os, sys
from scenario_files import put, bmp
w = sys.argv[1]
# Every key command: text with a wait, a scene change in graphic mode 0,
# scene changes run through in graphic mode 1.
put(f'{w}/keys/keys.qxt', 'keys.txt\nkeys_graphics.txt\n640 240\n')
put(f'{w}/keys/keys.txt', '%d010 010 600 200\n一ページ目の文。\n%w\n続きの文。\n%n\n%g01\n'
    '絵の後の文。\n%n\n%mg1\n%g02\n%g01\n場面を続けて通る。\n%n\n%z\n')
put(f'{w}/keys/keys_graphics.txt', '#01 a.bmp,0,0\n#02 b.bmp,100,50\n%01 1\n%02 2,1\n*\n')
bmp(f'{w}/keys/a.bmp', 64, 40, (200, 40, 10))
bmp(f'{w}/keys/b.bmp', 30, 20, (10, 160, 220))
# Discovery: one candidate, several (Japanese names, letter case, a
# directory named like a scenario, names that only look alike), none.
put(f'{w}/one/Story.QXT', 'story.txt\ngraphics.txt\n640 240\n')
put(f'{w}/one/story.txt', '%d010 010 600 200\n最初のページ。\n%w\n続き。\n%n\n')
put(f'{w}/one/graphics.txt', '*\n')
put(f'{w}/many/a.qxt', 'x.txt\ng.txt\n700 240\n')
put(f'{w}/many/x.txt', 'a\n%w\n')
put(f'{w}/many/g.txt', '*\n')
put(f'{w}/many/b.qxt', 'missing.txt\ng.txt\n640 240\n')
put(f'{w}/many/物語.qxt', 'x.txt\ng.txt\n640 240\n')
put(f'{w}/many/story.qxt.bak', '')
put(f'{w}/many/qxt', '')
os.makedirs(f'{w}/many/old.QXN', exist_ok=True)
os.makedirs(f'{w}/empty', exist_ok=True)
