#!/usr/bin/python3
"""Text typed into a tool window's box on a real X server (see x_desktop.py) is kept without Return:
when a shortcut acts (Control+Shift+5 hides "Labels"), when the user clicks elsewhere (the canvas)
and when the box's own window is hidden (Control+Shift+9 hides "Raster Label"). The project saved
afterwards holds every line typed. A cabinet width typed into "Screen Info" and left with Tab shows
in the layer's row of the layer list at once.

Usage: brisvane_typing_session.py PATH_TO_BRISVANE [--window-manager]
"""

from x_desktop import fail, run_cases

# "Raster Label" placed where every one of its boxes shows; its "Line N:" boxes, from the window's
# corner, and a place on the canvas clear of every tool window (client pixels).
RASTER_LABEL_AT = (600, 150)
LINE_BOX = (126, 148)
LINE_SPACING = 27
CANVAS = (436, 255)
# "Screen Info" alone, at its first start's place, and its "Cabinet Width" box from the window's corner.
SCREEN_INFO_AT = (10, 70)
CABINET_WIDTH_BOX = (142, 87)
# The current layer's row in the layer list, and the width of the figures at its left end (the
# thumbnail stands at its right end).
SELECTED_ROW = (0x7F, 0x7F, 0x7F)
FIGURES_WIDTH = 120


def click_line_box(session, number):
    x, y = RASTER_LABEL_AT[0] + LINE_BOX[0], RASTER_LABEL_AT[1] + LINE_BOX[1] + (number - 1) * LINE_SPACING
    session.click_in_window(x, y)


def check_typed_text_is_kept_when_the_box_is_left(session):
    session.restart_with_data("settings_layout.network_payload",
                              "raster_x={}\nraster_y={}\nraster_visible=1\n".format(*RASTER_LABEL_AT))
    click_line_box(session, 3)
    session.type("hello")
    session.key("ctrl+shift+5")
    click_line_box(session, 4)
    session.type("world")
    session.click_in_window(*CANVAS)
    click_line_box(session, 1)
    session.type("first")
    session.key("ctrl+shift+9")
    lines = [line for line in session.save_project("typed").splitlines() if line.startswith("Label:")]
    if lines != ["Label:first", "Label:", "Label:hello", "Label:world"]:
        fail(f"the raster label lines saved are {lines}")


def check_a_typed_cabinet_width_shows_in_the_layer_list(session):
    session.restart_with_data("settings_layout.network_payload",
                              "boxes_x={}\nboxes_y={}\nboxes_visible=1\n".format(*SCREEN_INFO_AT))
    shot = session.window_shot()
    row = [(x, y) for y in range(shot.height // 2, shot.height) for x in range(shot.width - 280, shot.width)
           if shot.getpixel((x, y)) == SELECTED_ROW]
    if not row:
        fail("the layer list shows no row of the current layer")
    left, top, bottom = min(x for x, _ in row), min(y for _, y in row), max(y for _, y in row)
    session.click_in_window(SCREEN_INFO_AT[0] + CABINET_WIDTH_BOX[0], SCREEN_INFO_AT[1] + CABINET_WIDTH_BOX[1])
    session.key("End", "BackSpace", "BackSpace", "BackSpace", "BackSpace")
    session.type("100")
    session.key("Tab")
    session.wait_until_changed(shot, "the layer's row to show the width typed", (left, top, left + FIGURES_WIDTH, bottom))


run_cases(check_typed_text_is_kept_when_the_box_is_left, check_a_typed_cabinet_width_shows_in_the_layer_list)
