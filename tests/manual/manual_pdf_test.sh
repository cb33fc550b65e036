#!/usr/bin/env bash
# The built operations manual read back: its pages, headings, figures and the
# page numbers its contents give.
# Usage: manual_pdf_test.sh PDF
source "$(dirname "${BASH_SOURCE[0]}")/../support/script_lib.sh"
pdf=$1
# Page text with the fi and fl ligatures spelt out, as a reader searches it.
text_of() { pdftotext -layout "$@" "$pdf" - | sed 's/\xef\xac\x81/fi/g; s/\xef\xac\x82/fl/g'; }

[ -s "$pdf" ] || fail "no manual at $pdf"
pdfinfo "$pdf" >"$work/info"
grep -q '^Title: *Korvalis Operations Manual Edition 1$' "$work/info" || fail "title: $(grep '^Title' "$work/info")"
grep -Eq '^Page size: *595(\.[0-9]+)? x 84[12](\.[0-9]+)? pts \(A4\)' "$work/info" || fail "not A4: $(grep '^Page size' "$work/info")"
pages=$(awk '/^Pages:/ { print $2 }' "$work/info")
[ "$pages" -ge 6 ] && [ "$pages" -le 20 ] || fail "$pages pages: a few pages are wanted"

# The cover, then the contents, then the chapters with their sections.
text_of >"$work/all.txt"
text_of -f 1 -l 1 >"$work/cover.txt"
grep -q 'Korvalis Operations Manual' "$work/cover.txt" || fail "the cover lacks the title"
grep -q 'Edition 1' "$work/cover.txt" || fail "the cover lacks the edition"
grep -Eq 'version [0-9]+\.[0-9]+' "$work/cover.txt" || fail "the cover lacks the program version"
text_of -f 2 -l 2 >"$work/contents.txt"
grep -q '^ *Contents' "$work/contents.txt" || fail "page 2 is not the contents"

headings=(
  "Getting started" "Installing and starting" "The example data sets"
  "Downloading and opening tests" "Downloading a test from the recorder" "Opening a data set"
  "Working with graphs" "The graph window" "Picking points: the Current Point box" "Measuring"
  "Sub-graphs" "Repairing bad points" "Annotations, titles and axes"
  "Exporting and saving" "Data" "Pictures and printing" "Saving a data set as a copy"
  "Batch work and files" "korvalis-cli" "The files of a data set"
)
for heading in "${headings[@]}"; do
  # Each heading is listed in the contents with a page, and stands alone on that page.
  line=$(grep -E "^ *${heading}[ .]+[0-9]+ *$" "$work/contents.txt" | head -1) \
    || fail "the contents lack \"$heading\""
  page=$(grep -Eo '[0-9]+ *$' <<<"$line" | tr -d ' ')
  [ "$page" -ge 3 ] && [ "$page" -le "$pages" ] || fail "\"$heading\" is listed on page $page of $pages"
  text_of -f "$page" -l "$page" >"$work/page.txt"
  grep -Eq "^ *${heading} *$" "$work/page.txt" || fail "\"$heading\" is not on page $page, as the contents say"
done

# Menu captions as the program shows them.
for caption in "Help > Korvalis Operations Manual.pdf" "Calculate VOD (Linear Regression)" \
               "Remove Negative Distance Changes" "Save Current Start/End Times" "Export Data to Excel"; do
  tr -s ' \n' ' ' <"$work/all.txt" | grep -qF "$caption" || fail "the text lacks \"$caption\""
done

# Four figures with their captions, and the cover picture: every one a picture
# of its own, none a blank page.
for n in 1 2 3 4; do
  grep -q "Figure $n\." "$work/all.txt" || fail "no caption of figure $n"
done
# A picture near a page's end is listed on both pages; its object counts once.
pdfimages -list "$pdf" | awk 'NR > 2 && $3 == "image" && !seen[$11]++' >"$work/images"
[ "$(wc -l <"$work/images")" -ge 5 ] || fail "$(wc -l <"$work/images") pictures: $(cat "$work/images")"
awk '$4 < 600 || $5 < 300 { exit 1 }' "$work/images" || fail "a picture is too small: $(cat "$work/images")"

# Every page but the cover carries its number.
for ((p = 2; p <= pages; p++)); do
  text_of -f "$p" -l "$p" >"$work/page.txt"
  grep -q "Page $p of $pages" "$work/page.txt" || fail "page $p lacks \"Page $p of $pages\""
done
echo "manual: all passed"
