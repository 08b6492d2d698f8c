# The bench label as a glabels document, for the benches that run glabels-3-batch beside us: the same
# 60 x 40 mm label (a Chinese and Latin text, a Code 128 and a QR Code of one data field) merged from a
# CSV file of one column. Sourced by bench/print-compare.sh and bench/print-service-cups.sh.
#   glabels_template <csv file> >label.glabels

pt() { awk -v mm="$1" 'BEGIN { printf "%.3fpt", mm * 72 / 25.4 }'; }

glabels_template() {
  local csv=$1 obj='a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"'
  cat <<EOF
<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Vantrel" part="B60x40" size="Other" width="$(pt 60)" height="$(pt 40)" description="bench label">
    <Meta category="label"/>
    <Label-rectangle id="0" width="$(pt 60)" height="$(pt 40)" round="0pt" x_waste="0pt" y_waste="0pt">
      <Markup-margin size="0pt"/>
      <Layout nx="1" ny="1" x0="0pt" y0="0pt" dx="$(pt 60)" dy="$(pt 40)"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-text x="$(pt 2)" y="$(pt 2)" w="$(pt 34)" h="$(pt 6)" $obj justify="Left" valign="Top" auto_shrink="False">
      <Span font_family="Sans" font_size="10" font_weight="Normal" font_italic="False" color="0x000000ff" line_spacing="1">标签 <Field name="1"/></Span>
    </Object-text>
    <Object-barcode x="$(pt 2)" y="$(pt 10)" w="$(pt 34)" h="$(pt 20)" $obj backend="gnu-barcode" style="Code128" text="False" checksum="True" color="0x000000ff" field="1"/>
    <Object-barcode x="$(pt 38)" y="$(pt 10)" w="$(pt 20)" h="$(pt 20)" $obj backend="libqrencode" style="IEC18004" text="False" checksum="True" color="0x000000ff" field="1"/>
  </Objects>
  <Merge type="Text/Comma" src="$csv"/>
</Glabels-document>
EOF
}
