#!/usr/bin/env python3
"""Makes the two report templates of the program, in its own template format.

    tools/gen-templates/make_templates.py      # rewrites the files below in the source tree

Writes:
    data/reports/TORV1.fr3     the profile report: header, the captured profile, the saved
                               interpretation, contact block and address
    data/reports/TORV.fr3      the facet report: header, the 36 facet rows with their bars,
                               the facet text and the noteworthy responses

Every page ends in a footer band (rule, contact block, address, page number) and every page
after a report's first starts with the identity line, so a loose page can be matched to its
report.

Every measure is in millimetres on an A4 page. The format is read by
src/platform/report/ReportTemplate.cpp, whose header describes it. Running the script
again gives the same files.
"""

import json
import os

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))

PAGE_W, PAGE_H = 210, 297
LEFT, RIGHT = 12, 198
WIDTH = RIGHT - LEFT
TEAL = "#008080"
DARK = "#1f3f3f"
BAND = "#e8f3f3"
GRID = "#7f9f9f"
FONT = "B Nazanin"

# Row captions of the facet report: the facet titles, in facet order.
FACET_TITLES = [
    "1-1 خونسردي ابرازي:",
    "1-2  بيتفاوتي مزاجي:",
    "1-3 عدم برانگيختگي بين فردي:",
    "2A-1 بدخلقي ابرازي:",
    "2A-2 تنفر بين فردي:",
    "2A-3 خود انگاره بيگانه:",
    "2B-1 غم زدگي مزاجي:",
    "2B-2 تسلي ناپذيري ابرازي:",
    "2B-3 شکاکيت شناختي:",
    "3-1 اطاعت بين فردي:",
    "3-2 صلح جويي مزاجي:",
    "3-3 بي عرضگي ابرازي:",
    "4-1 جستجوي توجه بين فردي:",
    "4-2 خود انگاره معاشرتي:",
    "4-3 دمدمي بودن شناختي:",
    "5-1 خود انگاره ستودني:",
    "5-2 توسعه شناختي:",
    "5-3 انفجاري بودن بين فردي:",
    "6A-1 تکانشگري ابرازي:",
    "6A-2 مکانيزم رفتار کردن:",
    "6A-3 لاابالي گري بين فردي:",
    "6B-1 دلخوري بين فردي:",
    "6B-2 ابراز غيرمنتظره:",
    "6B-3 مکانيزم انزوا:",
    "7-1 نظم ابرازي:",
    "7-2 احترام بين فردي:",
    "7-3 خود انگاره خودآگاه:",
    "8A-1 خود انگاره از خود ناراضي:",
    "8A-2 رنجيدگي ابرازي:",
    "8A-3 معکوس بودن بين فردي:",
    "8B-1 خجالتي بودن شناختي:",
    "8B-2 خود انگاره مستحق نبودن:",
    "8B-3 بيمار بودن مزاجي:",
    "9-1 ضعف مزاجي:",
    "9-2 دمدمي بودن شناختي:",
    "9-3 خود انگاره نامطمئن:",
]

# Bar lengths are counted in fifths of a millimetre: a base rate of 115 (529 units) then
# ends 105.8 mm from the bar's start, and the caption column keeps room for the titles.
BAR_UNIT = 0.2
MARKS = [(60, 120), (75, 232), (85, 306), (115, 529)]  # base rate, bar length


def optional(o, **fields):
    """Adds the fields that were given, in their order; one left out keeps the reader's default."""
    for key, value in fields.items():
        if value is not None and value is not False and value != "":
            o[key] = value
    return o


def memo(x, y, w, h, text="", name=None, size=11, bold=False, align="right", valign="top",
         rtl=True, colour=None, fill=None, frame=None, footer=False, padding=None, copy_of=None, later=False):
    """rtl: True, False or "auto" (each line in the direction of its own first letter)."""
    o = optional({"type": "memo"}, name=name)
    o.update({"x": x, "y": y, "w": w, "h": h})
    optional(o, text=text, copyOf=copy_of)
    o["font"] = {"family": FONT, "size": size, "bold": bold}
    o["align"] = align
    optional(o, valign=None if valign == "top" else valign)
    if rtl is not True:
        o["rtl"] = rtl
    return optional(o, colour=colour, fill=fill, frame=frame, padding=padding, footer=footer, laterPages=later)


def rect(x, y, w, h, fill=None, colour=None, name=None, unit=None, footer=False):
    o = optional({"type": "shape", "kind": "rect"}, name=name)
    o.update({"x": x, "y": y, "w": w, "h": h})
    return optional(o, fill=fill, colour=colour, unit=unit, anchor=None if unit is None else "left", footer=footer)


def line(x, y, w, h, colour=GRID, width=0.2, dashed=False, footer=False, later=False):
    o = {"type": "shape", "kind": "line", "x": x, "y": y, "w": w, "h": h, "colour": colour, "lineWidth": width}
    return optional(o, dashed=dashed, footer=footer, laterPages=later)


def picture(name, x, y, w, h, frame=None):
    return optional({"type": "picture", "name": name, "x": x, "y": y, "w": w, "h": h}, frame=frame)


def header(title):
    """Clinic name, logo, the report's title and the identity line."""
    return [
        picture("Picture2", LEFT, 8, 30, 24),
        memo(LEFT + 34, 9, WIDTH - 68, 12, name="Memo2", size=18, bold=True, align="center", colour=DARK),
        memo(LEFT + 34, 22, WIDTH - 68, 8, text=title, size=12, bold=True, align="center", colour=TEAL),
        line(LEFT, 34, WIDTH, 0, colour=TEAL, width=0.5),
        memo(LEFT, 36, WIDTH, 8, name="Memo3", size=11, bold=True, rtl="auto"),
    ] + later_header()


# Where the body of a page after the report's first starts, below the repeated identity line.
LATER_TOP = 17


def later_header():
    """The identity line again at the top of every page after the report's first."""
    return [
        memo(LEFT, 6, WIDTH, 7, copy_of="Memo3", size=10, bold=True, rtl="auto", colour=DARK, later=True),
        line(LEFT, 14, WIDTH, 0, colour=TEAL, width=0.3, later=True),
    ]


def footer(contact, address):
    """The footer band of every page: a rule, the contact block on the right and the address on
    the left, each as tall as its lines, then the page number under the taller of the two. The
    band stands on the bottom margin and is only as tall as its content."""
    half = WIDTH / 2 - 2
    return [
        line(LEFT, 265, WIDTH, 0, colour=TEAL, width=0.4, footer=True),
        memo(RIGHT - half, 266.5, half, 0, name=contact, size=8.5, rtl="auto", footer=True),
        memo(LEFT, 266.5, half, 0, name=address, size=8.5, rtl="auto", footer=True),
        memo(LEFT, 267, WIDTH, 5, text="صفحه [Page] از [Pages]", size=9, align="center", valign="bottom",
             colour=DARK, footer=True),
    ]


def page(objects):
    return {"width": PAGE_W, "height": PAGE_H, "top": LATER_TOP, "bottom": 10, "objects": objects}


def profile_report():
    body = header("گزارش نيمرخ")
    # The capture keeps the profile window's proportions (11280 x 9690).
    body.append(picture("Picture1", LEFT, 47, WIDTH, 158, frame=GRID))
    body.append(memo(LEFT, 208, WIDTH, 8, text="تفسير", size=12, bold=True, colour=TEAL))
    body.append(memo(LEFT, 216, WIDTH, 8, name="Memo4", size=11, align="justify"))
    body += footer("Memo5", "Memo6")
    return {"torvReport": 1, "pages": [page(body)]}


def raw_memo(row):
    return "Memo71" if row == 20 else "Memo%d" % (156 + row if row < 20 else 155 + row)


def facet_page():
    objects = header("گزارش ابعاد")
    raw_x, br_x, bar_x = LEFT, LEFT + 13, LEFT + 27
    bar_w = 529 * BAR_UNIT
    caption_x = bar_x + bar_w + 1
    caption_w = RIGHT - caption_x
    # Short enough rows that the table stays on its page above a footer of seven contact lines.
    top, row_h = 50, 5.3
    head_y = 44
    bottom = top + 36 * row_h
    # Bands behind every other scale's three rows, drawn first.
    for group in range(0, 12, 2):
        objects.append(rect(LEFT, top + group * 3 * row_h, WIDTH, 3 * row_h, fill=BAND))
    objects.append(memo(raw_x, head_y, 13, 6, text="نمره خام", size=9, bold=True, align="center"))
    objects.append(memo(br_x, head_y, 14, 6, text="BR", size=9, bold=True, align="center", rtl=False))
    objects.append(memo(caption_x, head_y, caption_w, 6, text="ابعاد", size=10, bold=True))
    objects.append(memo(bar_x - 3, head_y, 6, 6, text="0", size=9, bold=True, align="center", rtl=False))
    for rate, length in MARKS:
        x = bar_x + length * BAR_UNIT
        objects.append(memo(x - 5, head_y, 10, 6, text=str(rate), size=9, bold=True, align="center", rtl=False))
    objects.append(line(LEFT, top, WIDTH, 0, colour=TEAL, width=0.4))
    for row in range(1, 37):
        y = round(top + (row - 1) * row_h, 2)
        objects.append(memo(caption_x, y, caption_w, row_h, text=FACET_TITLES[row - 1], size=9, valign="center",
                            padding=0.2))
        objects.append(memo(raw_x, y, 13, row_h, name=raw_memo(row), size=9, align="center", valign="center",
                            rtl=False, padding=0.2))
        objects.append(memo(br_x, y, 14, row_h, name="Memo%d" % (200 + row), size=9, align="center",
                            valign="center", rtl=False, padding=0.2))
        objects.append(rect(bar_x, y + 1.05, bar_w, 3.2, fill=TEAL,
                            name="Shape41" if row == 1 else "Shape%d" % (84 + row), unit=BAR_UNIT))
    objects.append(line(bar_x, top, 0, bottom - top, colour=GRID, width=0.3))
    for _, length in MARKS:
        objects.append(line(bar_x + length * BAR_UNIT, top, 0, bottom - top, colour=GRID, width=0.25, dashed=True))
    objects.append(line(LEFT, bottom, WIDTH, 0, colour=TEAL, width=0.4))
    objects += footer("Memo53", "Memo54")
    return page(objects)


def text_page():
    top = LATER_TOP
    objects = later_header() + [
        memo(LEFT, top, WIDTH, 8, text="تفسير ابعاد", size=13, bold=True, colour=TEAL),
        memo(LEFT, top + 9, WIDTH, 20, name="Memo22", size=10.5),
        memo(LEFT, top + 32, WIDTH, 8, text="پاسخ هاي قابل توجه", size=13, bold=True, colour=TEAL),
        memo(LEFT, top + 41, WIDTH, 20, name="Memo24", size=10.5),
    ]
    objects += footer("Memo98", "Memo99")
    return page(objects)


def facet_report():
    return {"torvReport": 1, "pages": [facet_page(), text_page()]}


def tidy(value):
    """Measures to a hundredth of a millimetre, whole ones without a decimal point."""
    if isinstance(value, float):
        value = round(value, 2)
        return int(value) if value == int(value) else value
    if isinstance(value, dict):
        return {k: tidy(v) for k, v in value.items()}
    if isinstance(value, list):
        return [tidy(v) for v in value]
    return value


def write(name, report):
    path = os.path.join(ROOT, "data", "reports", name)
    pages = []
    for p in tidy(report)["pages"]:
        objects = ",\n".join("        " + json.dumps(o, ensure_ascii=False) for o in p["objects"])
        head = {k: v for k, v in p.items() if k != "objects"}
        pages.append("    " + json.dumps(head, ensure_ascii=False)[:-1] + ', "objects": [\n' + objects + "\n    ]}")
    text = '{"torvReport": 1, "pages": [\n' + ",\n".join(pages) + "\n]}\n"
    json.loads(text)  # the file must stay valid JSON
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


if __name__ == "__main__":
    write("TORV1.fr3", profile_report())
    write("TORV.fr3", facet_report())
