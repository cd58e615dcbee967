#!/usr/bin/python3
"""What cannot be drawn is told, on a real X server (see x_desktop.py):

- 1e12 typed into "Raster Width" (kept as 65535, wider than a picture that can be drawn into) shows
  one error box naming the raster;
- 1e9 typed into "Cabinet Width" (kept as 16384) shows one error box naming the layer; an image
  export asked for then writes nothing and one more box names the layer it would leave out; with
  the cabinets drawable again the same export is written;
- under an address-space limit of 2 GiB (`ulimit -v 2097152`), 30001 typed into "Labels Fontsize"
  is held at the largest font size and drawn, and a project holding 30001 as a layer's and the
  raster label's font size opens with one box naming both.

Usage: brisvane_refusal_session.py PATH_TO_BRISVANE [--window-manager]
"""

import os

from x_desktop import fail, run_cases, wait_for

# Client pixels: the tool bar's "Raster Width" box, and "Screen Info" placed at its default place
# with its "Cabinet Width" box.
RASTER_WIDTH = (381, 40)
SCREEN_INFO_AT = (10, 70)
CABINET_WIDTH = (SCREEN_INFO_AT[0] + 142, SCREEN_INFO_AT[1] + 88)
# "Labels" placed clear of the canvas's middle, with its "Labels Fontsize" box, and a place on the
# canvas under the layer's name.
LABELS_AT = (600, 150)
LABELS_FONT_SIZE = (LABELS_AT[0] + 119, LABELS_AT[1] + 286)
CANVAS = (400, 300)
# The largest font size a text may give (max_font_size).
LARGEST_FONT_SIZE = 28148
SEEDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "seeds", "fuzz_project_container")


def enter(session, box, text, key="Return"):
    session.click_in_window(*box)
    session.key("ctrl+a")
    session.type(text)
    session.key(key)


def with_value(text, line, replacement):
    """The project text with the line `line` of the first block that holds it replaced, the block's
    length mended."""
    at = text.index("\n") + 1
    if text.startswith("Width:", at):
        at = text.index("\n", text.index("\n", at) + 1) + 1
    while True:
        header_end = text.index("\n", at) + 1
        kind, length = text[at:header_end].split()
        body = "\n" + text[header_end:header_end + int(length)]
        if "\n" + line + "\n" in body:
            body = body.replace("\n" + line + "\n", "\n" + replacement + "\n", 1)[1:]
            return text[:at] + f"{kind} {len(body)}\n" + body + text[header_end + int(length):]
        at = header_end + int(length)


def check_a_raster_too_wide_to_draw_is_told_once(session):
    enter(session, RASTER_WIDTH, "1e12")
    told = session.expect_errors(1)
    if not told.startswith("Error: The raster of 65535 x 1080 pixels cannot be drawn: "):
        fail(f"the error told is {told}")


def check_an_export_that_would_leave_out_a_layer_writes_nothing(session):
    session.restart_with_data("settings_layout.network_payload",
                              "boxes_x={}\nboxes_y={}\nboxes_visible=1\n".format(*SCREEN_INFO_AT))
    enter(session, CABINET_WIDTH, "1e9")
    told = session.expect_errors(1)
    if not told.startswith('Error: The layer "Screen1" cannot be drawn: cannot make a picture of 131072 x 640 pixels'):
        fail(f"the error told is {told}")
    session.key("Escape")
    session.key("alt+s")
    session.type("wallmap")
    session.key("Return")
    told = session.expect_errors(2)
    if "was not written: it would leave out layers. The layer \"Screen1\" could not be drawn." not in told:
        fail(f"the error told is {told}")
    if os.path.exists(session.file("wallmap.png")):
        fail("wallmap.png was written without the layer")
    session.key("Escape")
    enter(session, CABINET_WIDTH, "128")
    session.key("alt+s")
    session.type("wallmap")
    session.key("Return")
    wait_for(lambda: os.path.exists(session.file("wallmap.png")), "wallmap.png with every layer drawn")


def check_a_typed_font_size_is_held_at_the_largest_and_drawn(session):
    session.address_space_limit = 2 << 30
    session.restart_with_data("settings_layout.network_payload",
                              "labels_x={}\nlabels_y={}\nlabels_visible=1\n".format(*LABELS_AT))
    before = session.window_shot()
    enter(session, LABELS_FONT_SIZE, "30001", "Tab")
    session.wait_until_changed(before, "the layer's name drawn at the largest size",
                               (CANVAS[0] - 50, CANVAS[1] - 50, CANVAS[0] + 50, CANVAS[1] + 50))
    if session.program.poll() is not None:
        fail(f"the program ended with status {session.program.returncode}")
    if f"\nLabelFontSize:{LARGEST_FONT_SIZE}\n" not in session.save_project("fonts"):
        fail("the project saved does not hold the font size held")
    session.expect_errors(0)


def check_a_project_of_font_sizes_beyond_the_largest_opens_told(session):
    with open(os.path.join(SEEDS, "two_screens.tvsx")) as seed:
        text = seed.read()
    text = with_value(text, "LabelFontSize:30", "LabelFontSize:30001")
    text = with_value(text, "FontSize:20", "FontSize:30001")
    with open(session.file("large.tvsx"), "w") as project:
        project.write(text)
    session.address_space_limit = 2 << 30
    session.end()
    session.start([session.file("large.tvsx")])
    told = session.expect_errors(1)
    for part in ('Values of the layer "Right" that do not read were left out or cut to what reads: LabelFontSize "30001".',
                 'Values of the raster label that do not read were left out or cut to what reads: FontSize "30001".'):
        if part not in session.output_tail(40):
            fail(f"the error told is {told}, without: {part}")


run_cases(check_a_raster_too_wide_to_draw_is_told_once, check_an_export_that_would_leave_out_a_layer_writes_nothing,
          check_a_typed_font_size_is_held_at_the_largest_and_drawn, check_a_project_of_font_sizes_beyond_the_largest_opens_told)
