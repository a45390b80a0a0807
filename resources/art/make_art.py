#!/usr/bin/env python3
"""Writes the program's own pictures as SVG files beside this script: the
Toolbox images (tool t: plain, with a drop-down mark, and both disabled), the
sketch view's cursors and the program icon. Run it again after changing a
drawing; the files it writes are kept in the repository."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
INK = "#1c2733"
FILL = "#6fa8dc"
GREY = "#9aa0a6"
GREY_FILL = "#d5d8db"


def svg(size, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">\n{body}</svg>\n')


ARROW = "M8 5 L8 29 L14 23 L18 33 L22 31 L18 22 L26 22 Z"


def tool_glyph(t, ink, fill):
    s = f'stroke="{ink}" stroke-width="2" stroke-linejoin="round" stroke-linecap="round"'
    dot = lambda x, y: f'<circle cx="{x}" cy="{y}" r="3" fill="{ink}"/>'
    if t == 1:
        return f'<path d="{ARROW}" fill="{fill}" {s}/>'
    if t == 2:
        return (f'<path d="{ARROW}" fill="{fill}" {s}/>'
                f'<path d="M24 8 A9 9 0 0 1 33 17" fill="none" {s}/><path d="M33 17 l-4 -1 l3 -3 z" fill="{ink}"/>')
    if t == 3:
        return (f'<path d="{ARROW}" fill="{fill}" {s}/>'
                f'<rect x="25" y="6" width="5" height="5" fill="none" {s}/><rect x="27" y="13" width="9" height="9" fill="none" {s}/>')
    if t == 4:
        return f'<circle cx="20" cy="20" r="6" fill="{fill}" {s}/>'
    if t == 5:
        return f'<circle cx="20" cy="20" r="13" fill="none" {s}/>' + dot(20, 20)
    if t == 6:
        return f'<line x1="8" y1="31" x2="32" y2="9" {s}/>' + dot(8, 31) + dot(32, 9)
    if t == 7:
        return (f'<line x1="8" y1="31" x2="33" y2="8" {s}/>' + dot(8, 31) +
                f'<path d="M34 7 l-8 2 l6 6 z" fill="{ink}"/>')
    if t == 8:
        return (f'<line x1="7" y1="32" x2="33" y2="8" {s}/>'
                f'<path d="M34 7 l-8 2 l6 6 z" fill="{ink}"/><path d="M6 33 l8 -2 l-6 -6 z" fill="{ink}"/>')
    tri = "M20 7 L34 32 L6 32 Z"
    if t == 9:
        return f'<path d="{tri}" fill="none" {s}/>' + dot(20, 7) + dot(34, 32) + dot(6, 32)
    if t == 10:
        return f'<path d="{tri}" fill="{fill}" {s}/>' + dot(20, 7) + dot(34, 32) + dot(6, 32)
    if t == 11:
        return f'<path d="{tri}" fill="{fill}" stroke="none"/>'
    if t == 12:
        return (f'<circle cx="20" cy="20" r="13" fill="{fill}" {s}/>'
                f'<rect x="18.5" y="17" width="3" height="10" fill="{ink}"/><circle cx="20" cy="13" r="2" fill="{ink}"/>')
    if t == 13:
        return f'<path d="M10 32 L20 8 L30 32 M14 23 L26 23" fill="none" stroke="{ink}" stroke-width="3" stroke-linejoin="round"/>'
    if t in (14, 16):
        extra = dot(31, 31) if t == 16 else ""
        return (f'<path d="M9 8 L23 20 L9 32 Z" fill="{fill}" {s}/><path d="M19 8 L33 20 L19 32" fill="none" {s}/>' + extra)
    if t == 15:
        return f'<rect x="9" y="9" width="22" height="22" fill="none" stroke-dasharray="3 3" {s}/>'
    if t == 17:
        return (f'<path d="M10 30 L26 10 L31 14 L15 34 Z" fill="{fill}" {s}/>'
                f'<path d="M10 30 L9 35 L15 34" fill="{ink}"/>')
    raise ValueError(t)


def drop_mark(ink):
    return f'<path d="M31 33 L39 33 L35 38 Z" fill="{ink}"/>'


def cursor_glyph(cid):
    s = f'stroke="{INK}" stroke-width="1.5" stroke-linecap="round"'
    arrow = (f'<path d="M3 2 L3 22 L8 17 L11 25 L14 24 L11 16 L17 16 Z" fill="white" '
             f'stroke="black" stroke-width="1.2" stroke-linejoin="round"/>')
    cross = (f'<path d="M16 4 V13 M16 19 V28 M4 16 H13 M19 16 H28" stroke="white" stroke-width="3.5"/>'
             f'<path d="M16 4 V13 M16 19 V28 M4 16 H13 M19 16 H28" {s}/>')
    marks = {
        162: "",
        161: f'<path d="M22 20 V28 M18 24 H26" {s}/>',
        163: f'<path d="M20 22 A5 5 0 1 0 26 20" fill="none" {s}/>',
        188: f'<circle cx="23" cy="24" r="3" fill="{INK}"/>',
        189: f'<path d="M19 29 L23 19 L27 29 M20.5 26 H25.5" fill="none" {s}/>',
        1382: f'<path d="M19 20 H29 V28 H19 Z" fill="none" {s}/>',
        164: f'<circle cx="16" cy="16" r="2" fill="{INK}"/>',
        165: f'<circle cx="16" cy="16" r="6" fill="none" {s}/>',
        166: f'<path d="M22 26 L30 18" {s}/>',
        186: f'<path d="M12 26 V12 a2 2 0 0 1 4 0 V18 V10 a2 2 0 0 1 4 0 V18 V12 a2 2 0 0 1 4 0 V26 Z" fill="white" stroke="black" stroke-width="1.2"/>',
        149: f'<path d="M16 3 L12 8 H20 Z M16 29 L12 24 H20 Z M3 16 L8 12 V20 Z M29 16 L24 12 V20 Z" fill="{INK}"/>',
        292: f'<path d="M22 22 H30 V30 H22 Z" fill="none" {s}/>',
        295: f'<path d="M21 29 L25 21 L29 29 Z" fill="none" {s}/>',
        296: f'<path d="M21 25 H30" {s}/>',
        297: f'<circle cx="26" cy="26" r="4" fill="none" {s}/>',
        298: f'<path d="M21 29 A8 8 0 0 1 29 21" fill="none" {s}/>',
        299: f'<path d="M21 21 L29 29 M29 21 L21 29" {s}/>',
        315: f'<path d="M22 28 L30 20 M24 20 H30 V26" fill="none" {s}/>',
    }
    if cid in (162, 161, 163, 188, 189, 1382):
        return arrow + marks[cid]
    if cid in (186, 149):
        return marks[cid]
    return cross + marks[cid]


def write(name, text):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write(text)


def main():
    for t in range(1, 18):
        for disabled in (False, True):
            ink, fill = (GREY, GREY_FILL) if disabled else (INK, FILL)
            suffix = "-disabled" if disabled else ""
            glyph = tool_glyph(t, ink, fill)
            write(f"tool-{t:02d}{suffix}.svg", svg(40, glyph))
            write(f"tool-{t:02d}-menu{suffix}.svg", svg(40, glyph + drop_mark(ink)))
    for cid in (149, 161, 162, 163, 164, 165, 166, 186, 188, 189, 292, 295, 296, 297, 298, 299, 315, 1382):
        write(f"cursor-{cid}.svg", svg(32, cursor_glyph(cid)))
    write("trellion.svg", svg(64,
          f'<rect x="2" y="2" width="60" height="60" rx="12" fill="#f4f7fb" stroke="{INK}" stroke-width="2"/>'
          f'<path d="M32 10 L54 52 L10 52 Z" fill="{FILL}" stroke="{INK}" stroke-width="3" stroke-linejoin="round"/>'
          f'<circle cx="32" cy="38" r="9" fill="none" stroke="{INK}" stroke-width="3"/>'
          f'<circle cx="32" cy="10" r="4" fill="{INK}"/><circle cx="54" cy="52" r="4" fill="{INK}"/>'
          f'<circle cx="10" cy="52" r="4" fill="{INK}"/>'))
    # The collection browser's entries: a document, a link, a collection.
    write("entry-document.svg", svg(20,
          f'<path d="M4 1.5 H12 L16.5 6 V18.5 H4 Z" fill="#ffffff" stroke="{INK}" stroke-width="1.2"/>'
          f'<path d="M12 1.5 V6 H16.5" fill="none" stroke="{INK}" stroke-width="1.2"/>'
          f'<path d="M10 8 L14 15 H6 Z" fill="{FILL}" stroke="{INK}" stroke-width="1"/>'))
    write("entry-link.svg", svg(20,
          f'<circle cx="10" cy="10" r="8" fill="#ffffff" stroke="{INK}" stroke-width="1.2"/>'
          f'<ellipse cx="10" cy="10" rx="3.5" ry="8" fill="none" stroke="{INK}" stroke-width="1"/>'
          f'<path d="M2 10 H18 M3.5 5.5 H16.5 M3.5 14.5 H16.5" stroke="{INK}" stroke-width="1"/>'))
    write("entry-collection.svg", svg(20,
          f'<path d="M1.5 4.5 H7.5 L9.5 6.5 H18.5 V16.5 H1.5 Z" fill="{FILL}" stroke="{INK}" stroke-width="1.2"/>'
          f'<path d="M1.5 8.5 H18.5" stroke="{INK}" stroke-width="1"/>'))
    # The text format bar's buttons (Bold, Italic, Underline, Symbolic
    # Notation) and the notation bar's Symbol button.
    letter = ('<text x="12" y="18" font-family="DejaVu Serif" font-size="16" text-anchor="middle" '
              f'fill="{INK}"')
    write("text-bold.svg", svg(24, letter + ' font-weight="bold">B</text>'))
    write("text-italic.svg", svg(24, letter + ' font-style="italic">I</text>'))
    write("text-underline.svg", svg(24, letter + '>U</text>'
          f'<path d="M6 21 H18" stroke="{INK}" stroke-width="1.5"/>'))
    # The notation bar's buttons, by command.
    notation = {
        32800: ('AB', 'M7 6 H17'), 32801: ('AB', 'M7 6 H17 M15 4 L17 6 L15 8'),
        32802: ('AB', 'M7 6 H17 M15 4 L17 6 L15 8 M9 4 L7 6 L9 8'), 32803: ('AB', 'M7 7 Q12 2 17 7'),
        32804: ('', 'M8 12 H16 M10 4 H14 V9 H10 Z M10 15 H14 V20 H10 Z'),
        32805: ('', 'M4 13 L6 12 L9 19 L12 5 H20 M13 9 H18 V15 H13 Z'),
        32806: ('', 'M4 10 H11 V18 H4 Z M13 4 H18 V9 H13 Z'), 32807: ('', 'M4 6 H11 V14 H4 Z M13 15 H18 V20 H13 Z'),
        32808: ('( )', ''), 32809: ('[ ]', ''), 32810: ('{ }', ''), 32811: ('| |', ''),
        32812: ('&#x2220;', ''), 32815: ('&#xb0;', ''), 32813: ('&#x3c0;', ''), 32814: ('&#x2245;', ''),
        32819: ('&#x2211;', ''),
    }
    for command, (label, path) in notation.items():
        body = ''
        if label:
            body += (f'<text x="12" y="{17 if path else 18}" font-family="DejaVu Serif" font-size="{11 if path else 15}" '
                     f'text-anchor="middle" fill="{INK}">{label}</text>')
        if path:
            body += f'<path d="{path}" fill="none" stroke="{INK}" stroke-width="1.4"/>'
        write(f"notation-{command}.svg", svg(24, body))
    write("font-scalable.svg", svg(16,
          f'<text x="1" y="12" font-family="DejaVu Serif" font-size="12" fill="{INK}">T</text>'
          '<text x="7" y="15" font-family="DejaVu Serif" font-size="10" fill="#5a7fb0">T</text>'))
    write("text-notation.svg", svg(24,
          f'<path d="M4 13 H9 L11.5 20 L16 4 H21" fill="none" stroke="{INK}" stroke-width="1.6" '
          'stroke-linejoin="round"/><path d="M13 10 H21" stroke="#c03030" stroke-width="1.4"/>'))
    names = sorted(n for n in os.listdir(HERE) if n.endswith(".svg"))
    entries = "\n".join(f"    <file>{n}</file>" for n in names)
    write("art.qrc", f'<RCC>\n  <qresource prefix="/art">\n{entries}\n  </qresource>\n</RCC>\n')


if __name__ == "__main__":
    main()
