"""What desktop_reader.sh reads off the virtual screen: the page shown in a
window against the headless player's display, and the AT-SPI names."""
import json
import sys

from pictures import load_framebuffer, load_png


def compare(fb, png, state, x0, y0, s, px, py):
    """The screen's rectangle at (x0, y0) of the scenario's whole display
    area at scale s equals the headless display, the wait icon's square (it
    blinks) and the pointer (at px, py) left out."""
    pixel = load_framebuffer(fb)[0]
    w, h, rgb = load_png(png)
    st = json.load(open(state))
    uw, uh = st['scenarioWidth'], st['scenarioHeight']
    ix, iy = st['waitIcon']['x'], st['waitIcon']['y']
    for y in range(uh * s):
        for x in range(uw * s):
            sx, sy = x // s, y // s
            if ix - 1 <= sx < ix + 9 and iy - 1 <= sy < iy + 9:
                continue
            if px - 2 <= x0 + x < px + 24 and py - 2 <= y0 + y < py + 32:
                continue
            want = tuple(rgb[3 * (sy * w + sx):3 * (sy * w + sx) + 3])
            if pixel(x0 + x, y0 + y) != want:
                return 'differs at %d,%d: %s on the screen, %s headless' % (x, y, pixel(x0 + x, y0 + y), want)
    return 'ok'


def accessible_names():
    """The names of the applications the accessibility bus knows."""
    import gi
    gi.require_version('Atspi', '2.0')
    from gi.repository import Atspi
    desktop = Atspi.get_desktop(0)
    return [desktop.get_child_at_index(i).get_name() for i in range(desktop.get_child_count())]


if __name__ == '__main__':
    a = sys.argv
    if a[1] == 'compare':
        print(compare(a[2], a[3], a[4], *[int(v) for v in a[5:]]))
    elif a[1] == 'names':
        print('\n'.join(accessible_names()))
