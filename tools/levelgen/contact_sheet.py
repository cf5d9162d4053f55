#!/usr/bin/python3
"""A contact sheet of the finished pictures of the first new levels of the default order.

    tools/levelgen/contact_sheet.py [--levelgen build/ci/tools/levelgen/crease_levelgen]
                                    [--content content] [--count 30] [--out sheet.png]

Each tile is the level's whole picture as the won level shows it (the "Top Sprite" part of the
level's atlas), captioned with its place in the order, its level name and the subject the
generator drew. The subjects come from the generator's plan (`--plan`, run into a scratch
folder), whose lines follow the default order and name each level's subject last. Prints the
captions and says when a subject repeats on the sheet. Needs Pillow (python3-pil).
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

from PIL import Image, ImageDraw, ImageFont

TILE = 240
CAPTION = 34
COLUMNS = 6


def plan_lines(levelgen):
    with tempfile.TemporaryDirectory() as scratch:
        out = subprocess.run([levelgen, "--out", scratch, "--plan"], check=True, capture_output=True, text=True).stdout
    plans = []
    for line in out.splitlines():
        if line.startswith("crease_levelgen:"):
            continue
        # name, then fixed columns up to "tab X", then the subject.
        name = line.split()[0]
        rest = line.split("tab ", 1)[1].split("  ", 1)
        plans.append((name, rest[1].strip() if len(rest) > 1 else ""))
    return plans


def top_picture(content, name):
    with open(os.path.join(content, "Scenes", name + ".json")) as f:
        scene = json.load(f)
    stack = list(scene["nodes"])
    while stack:
        node = stack.pop()
        if node.get("name") == "Top Sprite":
            sprite = next(c for c in node["components"] if c["type"] == "SpriteRenderer")
            break
        stack.extend(node.get("children", []))
    else:
        raise SystemExit(f"contact_sheet: level {name} has no Top Sprite")
    atlas = Image.open(os.path.join(content, sprite["Sprite"] + ".png")).convert("RGB")
    u, v, w, h = sprite["UvRect"]  # bottom-left origin
    box = (round(u * atlas.width), round((1 - v - h) * atlas.height), round((u + w) * atlas.width), round((1 - v) * atlas.height))
    return atlas.crop(box).resize((TILE, TILE), Image.LANCZOS)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser()
    ap.add_argument("--levelgen", default=os.path.join(root, "build/ci/tools/levelgen/crease_levelgen"))
    ap.add_argument("--content", default=os.path.join(root, "content"))
    ap.add_argument("--count", type=int, default=30)
    ap.add_argument("--out", default="contact_sheet.png")
    args = ap.parse_args()

    plans = [p for p in plan_lines(args.levelgen) if not p[0].startswith("Theme")][: args.count]
    rows = (len(plans) + COLUMNS - 1) // COLUMNS
    sheet = Image.new("RGB", (COLUMNS * (TILE + 8) + 8, rows * (TILE + CAPTION + 8) + 8), (40, 44, 52))
    draw = ImageDraw.Draw(sheet)
    font = ImageFont.load_default()
    seen = {}
    for i, (name, subject) in enumerate(plans):
        x, y = 8 + (i % COLUMNS) * (TILE + 8), 8 + (i // COLUMNS) * (TILE + CAPTION + 8)
        sheet.paste(top_picture(args.content, name), (x, y))
        draw.text((x, y + TILE + 4), f"{i + 1}. level {name}", fill=(235, 235, 235), font=font)
        draw.text((x, y + TILE + 18), subject[:40], fill=(190, 200, 215), font=font)
        print(f"{i + 1:3d}  {name:>5}  {subject}")
        seen.setdefault(subject, []).append(name)
    sheet.save(args.out)
    repeats = {s: n for s, n in seen.items() if len(n) > 1}
    print(f"contact_sheet: {len(plans)} levels, {len(seen)} subjects -> {args.out}")
    for s, n in repeats.items():
        print(f"contact_sheet: '{s}' repeats on levels {', '.join(n)}")
    return 1 if repeats else 0


if __name__ == "__main__":
    sys.exit(main())
