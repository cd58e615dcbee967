#!/usr/bin/python3
"""The live output on a desk of two monitors, as a user meets it (see x_desktop.py): Xorg with the dummy
video driver, whose second monitor (DUMMY1, right of DUMMY0) xrandr turns on and off while the program
runs, on a session bus of the test's own with a stand-in screen saver that records its calls:

- a monitor turned on is offered by the "Live Output" menu; chosen there with clicks, the live output
  covers it exactly and shows the exported picture pixel for pixel, black where the raster holds
  nothing; the screen saver is held off;
- when that monitor is turned off, the live output ends (its window hidden, the screen saver released),
  and the menu, open then or opened again, offers no monitor; turned on again, the monitor is offered
  again and the live output shows there once more.

Usage: brisvane_live_output_session.py PATH_TO_BRISVANE [--window-manager[=openbox|icewm]]. Runs itself
again under dbus-run-session. Skipped (77), with the reason, where Xorg cannot start.
"""

import os

from PIL import Image

from x_desktop import (ImageChops, fail, on_a_session_bus_of_its_own, records, run_cases, start_stand_in, wait_for,
                       xorg_dummy)

on_a_session_bus_of_its_own()
SCREEN_SAVER = start_stand_in("stand_in_screen_saver.py")

# The second monitor, right of the first.
SECOND_MONITOR = (1920, 0, 1920, 1080)
# Client pixel of the "Live Output" menu's caption; its drop-down opens at the pointer's x, under the
# 20-pixel strip, one row of ROW pixels per item.
LIVE_OUTPUT_MENU = (240, 9)
STRIP = 20
ROW = 20
# The colour of the drop-down's rows (the pointer kept off them), and a height in the window under
# them, over the canvas, where the pointer lights nothing.
MENU_ROW = (0x26, 0x26, 0x26)
POINTER_ASIDE = 400
# Where the default document's raster holds nothing: right of and under its one screen layer (1024 x 640,
# with its information line under it).
EMPTY_RASTER = (1100, 700, 1920, 1080)


def turn_second_monitor(session, on):
    """Turns DUMMY1 on (1920 x 1080, right of DUMMY0) or off, and waits until the X server lists it so."""
    if on:
        # The mode is added once per server; adding it again is refused, and changes nothing.
        session.run("xrandr", "--addmode", "DUMMY1", "1920x1080")
        session.run("xrandr", "--output", "DUMMY1", "--mode", "1920x1080", "--right-of", "DUMMY0")
    else:
        session.run("xrandr", "--output", "DUMMY1", "--off")
    count = 2 if on else 1
    wait_for(lambda: session.run("xrandr", "--listmonitors").startswith(f"Monitors: {count}\n"),
             f"{count} monitors on the X server")


def open_live_output_menu(session):
    session.click_in_window(*LIVE_OUTPUT_MENU)


def offered_monitors(session):
    """The monitors that the open "Live Output" drop-down offers: its rows but "No Live Output"."""
    left, top, _, _ = session.window_geometry()
    # The pointer kept off the drop-down, where no row is lit: a window manager may move the window
    # under it when the screen changes. (Once the screen changed, xdotool waits for a move that
    # needs no moving until its time-out: the pointer is moved only where it is not yet.)
    aside = (left + LIVE_OUTPUT_MENU[0], top + POINTER_ASIDE)
    if session.run("xdotool", "getmouselocation", "--shell").split()[:2] != [f"X={aside[0]}", f"Y={aside[1]}"]:
        session.run("xdotool", "mousemove", "--sync", *map(str, aside))
    pixels = session.screenshot().load()
    x = left + LIVE_OUTPUT_MENU[0] + 1
    y = top + STRIP
    while pixels[x, y] == MENU_ROW:
        y += 1
    return round((y - top - STRIP) / ROW) - 1


def wait_for_offered(session, count, when):
    wait_for(lambda: offered_monitors(session) == count, f"{count} monitors offered {when}")


def live_window(session):
    return session.visible_window("Live Output", session.program.pid)


class screen_saver_calls:
    """The calls to the screen saver from now on (the stand-in serves every case of the script)."""

    def __init__(self):
        self.first = len(records(SCREEN_SAVER))

    def count(self, method):
        return sum(1 for call in records(SCREEN_SAVER)[self.first:] if call["method"] == method)

    def wait_for(self, inhibitions, releases, what):
        wait_for(lambda: (self.count("Inhibit"), self.count("UnInhibit")) == (inhibitions, releases), what)


def show_live_output_on_second_monitor(session):
    """Chooses "Live Output to Screen 2" from the menu; checks that the window covers that monitor."""
    open_live_output_menu(session)
    wait_for_offered(session, 1, "with the second monitor on")
    session.click_in_window(LIVE_OUTPUT_MENU[0] + 40, STRIP + ROW + ROW // 2)
    window = wait_for(lambda: live_window(session), "the live output window")
    wait_for(lambda: session.window_geometry(window) == SECOND_MONITOR, "the live output to cover the second monitor")


def check_the_live_output_shows_the_export_black_where_the_raster_is_empty(session):
    calls = screen_saver_calls()
    turn_second_monitor(session, True)
    show_live_output_on_second_monitor(session)
    calls.wait_for(1, 0, "the screen saver held off")
    session.key("alt+s")
    session.type("live")
    session.key("Return")
    path = wait_for(lambda: os.path.exists(session.file("live.png")) and session.file("live.png"), "live.png")
    left, top, width, height = SECOND_MONITOR
    with Image.open(path) as export:
        exported = export.convert("RGB")

    def shown():
        return session.screenshot().crop((left, top, left + width, top + height))
    # The live output follows the document within a frame or two of the redraw.
    wait_for(lambda: not ImageChops.difference(exported, shown()).getbbox(), "the live output to show the export")
    empty = shown().crop(EMPTY_RASTER)
    if empty.getextrema() != ((0, 0), (0, 0), (0, 0)):
        fail(f"the live output is not black where the raster is empty: {empty.getcolors(10)}")
    session.key("ctrl+p")
    wait_for(lambda: not live_window(session), "Control+P to end the live output")
    calls.wait_for(1, 1, "the screen saver released")


def check_the_live_output_ends_when_its_monitor_goes(session):
    calls = screen_saver_calls()
    turn_second_monitor(session, True)
    show_live_output_on_second_monitor(session)
    calls.wait_for(1, 0, "the screen saver held off")
    # The menu is open while the monitor goes.
    open_live_output_menu(session)
    wait_for_offered(session, 1, "before the second monitor goes")
    turn_second_monitor(session, False)
    wait_for(lambda: not live_window(session), "the live output window to go with its monitor")
    calls.wait_for(1, 1, "the screen saver released")
    wait_for_offered(session, 0, "by the open menu once the second monitor went")
    open_live_output_menu(session)
    wait_for_offered(session, 0, "by the menu opened again")

    # Back, the monitor is offered again, and the live output shows there once more.
    turn_second_monitor(session, True)
    show_live_output_on_second_monitor(session)
    calls.wait_for(2, 1, "the screen saver held off again")


run_cases(check_the_live_output_shows_the_export_black_where_the_raster_is_empty,
          check_the_live_output_ends_when_its_monitor_goes, x_server=xorg_dummy())
