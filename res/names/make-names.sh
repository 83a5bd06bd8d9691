#!/bin/bash
# Draws the 100 calligraphy pictures of the names window, name-2501.bmp to
# name-2600.bmp, kept beside this script: each name in Arabic, set in Amiri
# Bold by Pango (which joins the letters), fitted into 32 x 32 pixels, light
# gold on dark green, as an 8-bit BMP whose palette is the ramp between the
# two colours. The build uses the committed files; run this to remake them.
#
# Needs (Debian): imagemagick (with its Pango coder), fonts-hosny-amiri,
# python3. Amiri is under the SIL Open Font License; the pictures are this
# program's own.
set -euo pipefail
export MAGICK_THREAD_LIMIT=1
cd "$(dirname "${BASH_SOURCE[0]}")"
command -v convert >/dev/null || { echo "convert missing: apt-get install imagemagick" >&2; exit 1; }
[ -n "$(fc-list Amiri)" ] || { echo "Amiri missing: apt-get install fonts-hosny-amiri" >&2; exit 1; }

# In the order of the names text; "|" breaks a long name into two lines.
names=(
  "الله" "الرحمن" "الرحيم" "الملك" "القدوس" "السلام" "المؤمن" "المهيمن" "العزيز" "الجبار"
  "المتكبر" "الخالق" "البارئ" "المصور" "الغفار" "القهار" "الوهاب" "الرزاق" "الفتاح" "العليم"
  "القابض" "الباسط" "الخافض" "الرافع" "المعز" "المذل" "السميع" "البصير" "الحكم" "العدل"
  "اللطيف" "الخبير" "الحليم" "العظيم" "الغفور" "الشكور" "العلي" "الكبير" "الحفيظ" "المقيت"
  "الحسيب" "الجليل" "الكريم" "الرقيب" "المجيب" "الواسع" "الحكيم" "الودود" "المجيد" "الباعث"
  "الشهيد" "الحق" "الوكيل" "القوي" "المتين" "الولي" "الحميد" "المحصي" "المبدئ" "المعيد"
  "المحيي" "المميت" "الحي" "القيوم" "الواجد" "الماجد" "الواحد" "الأحد" "الصمد" "القادر"
  "المقتدر" "المقدم" "المؤخر" "الأول" "الآخر" "الظاهر" "الباطن" "الوالي" "المتعالي" "البر"
  "التواب" "المنتقم" "العفو" "الرءوف" "مالك|الملك" "ذو الجلال|والإكرام" "المقسط" "الجامع" "الغني" "المغني"
  "المانع" "الضار" "النافع" "النور" "الهادي" "البديع" "الباقي" "الوارث" "الرشيد" "الصبور"
)
[ "${#names[@]}" -eq 100 ] || { echo "expected 100 names, have ${#names[@]}" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for i in "${!names[@]}"; do
  text=${names[$i]//|/$'\n'}
  # White on black gives the coverage; the palette turns it into colour.
  # The Pango coder now and then aborts on this machine: try again.
  for attempt in 1 2 3 4 5; do
    convert -background black -fill white \
      pango:"<span font_family=\"Amiri\" weight=\"bold\" size=\"40000\">$text</span>" \
      -trim +repage -resize 30x30 -gravity center -extent 32x32 \
      -colorspace gray -depth 8 "gray:$tmp/$((2501 + i)).raw" 2>/dev/null && break
    [ "$attempt" -lt 5 ] || { echo "could not draw name $((i + 1))" >&2; exit 1; }
  done
done

python3 - "$tmp" <<'PY'
import struct, sys
tmp = sys.argv[1]
back, fore = (0x0B, 0x3D, 0x2E), (0xF3, 0xD9, 0x8B)
palette = b"".join(
    bytes((round(back[2] + (fore[2] - back[2]) * t / 255),
           round(back[1] + (fore[1] - back[1]) * t / 255),
           round(back[0] + (fore[0] - back[0]) * t / 255), 0)) for t in range(256))
for n in range(2501, 2601):
    pixels = open(f"{tmp}/{n}.raw", "rb").read()
    assert len(pixels) == 32 * 32
    rows = b"".join(pixels[y * 32:(y + 1) * 32] for y in range(31, -1, -1))  # bottom-up
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(rows), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, 32, 32, 1, 8, 0, len(rows), 2835, 2835, 256, 0)
    open(f"name-{n}.bmp", "wb").write(header + info + palette + rows)
PY
echo "wrote name-2501.bmp .. name-2600.bmp"
