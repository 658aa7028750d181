// Reading layout files: the built-in one, broken ones, the station's own.
#include <gtest/gtest.h>

#include <fstream>

#include "report/layout_file.h"
#include "report/report_data.h"
#include "testsupport/test_paths.h"

namespace mirandol::report {
namespace {

// The built-in text must parse without error before the cached BuiltinLayout is checked.
TEST(LayoutFile, BuiltinLayoutIsTheSalesReport) {
    const auto parsed = ParseReportLayout(BuiltinLayoutText());
    ASSERT_TRUE(std::holds_alternative<ReportLayout>(parsed))
        << std::get<LayoutError>(parsed).message;
    const ReportLayout& l = BuiltinLayout();
    EXPECT_EQ(l.page.width, 297);
    // A4 landscape is 297 mm wide; the printable width of 277 mm is exactly what the seven detail
    // columns below must fill.
    EXPECT_EQ(l.page.PrintableWidth(), 277);
    EXPECT_EQ(l.font, "Arial");
    ASSERT_EQ(l.groups.size(), 3u);
    EXPECT_TRUE(l.groups[0].newPage);
    EXPECT_FALSE(l.groups[0].header);  // a year has a footer only
    EXPECT_EQ(l.groups[0].key.format, "yyyy");
    EXPECT_EQ(l.groups[2].key.kind, ValueRef::Field);
    ASSERT_EQ(l.sums.size(), 3u);
    EXPECT_EQ(l.sums[2].name, "SumTag");
    // The third sum resets with the third group and counts only rows whose condition value is 2, 4
    // or 7.
    EXPECT_EQ(l.sums[2].resetGroup, 2);
    EXPECT_EQ(l.sums[2].when->values, (std::vector<double>{2, 4, 7}));
    // Seven columns of 277 mm in all, the price in one of two forms.
    ASSERT_EQ(l.detail.objects.size(), 8u);
    double width = 0;
    for (std::size_t i = 0; i < 7; ++i) width += l.detail.objects[i].width;
    EXPECT_EQ(width, 277);
    // The eighth object carries a condition that is not negated, so it is the conditional form of
    // the price.
    EXPECT_TRUE(l.detail.objects[7].when && !l.detail.objects[7].when->negated);
    EXPECT_EQ(l.detail.highlight->when.values, (std::vector<double>{1, 3, 5}));
}

TEST(LayoutFile, ErrorsNameTheirLine) {
    const std::string head = "format mirandol-report 1\n";
    const struct {
        std::string text;
        int line;
        const char* message;
    } cases[] = {
        {"", 0, "die Datei ist leer"},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport>", 1,
         "XML-Format des Windows-Programms"},
        {"page A4 landscape\n", 1, "muss mit \"format mirandol-report 1\" beginnen"},
        {"format mirandol-report 2\n", 1, "nur Version 1"},
        {head + "band detail height 5\n  txet 0 0 10 5 \"x\"\n", 3,
         "unbekannte Anweisung \"txet\""},
        {head + "band detail height 5\n  text 0 0 10 5 \"[NAMEN]\"\n", 3,
         "unbekannter Wert \"NAMEN\""},
        {head + "band detail height 5\n  text 0 0 10 5 \"[NAME:0.00]\"\n", 3,
         "ist ein Text und hat kein Format"},
        {head + "band detail height 5\n  text 0 0 10 5 \"[PREIS:#.##]\"\n", 3,
         "Zahlenformat \"#.##\""},
        {head + "band detail height 5\n  text 0 0 10 5 \"[PREIS\"\n", 3, "\"]\" fehlt"},
        {head + "band detail height 5\n  text 0 0 10 5 \"offen\n", 3,
         "Anführungszeichen nicht geschlossen"},
        {head + "band detail height 5\n  text 0 0 zehn 5 \"x\"\n", 3,
         "Breite: Zahl erwartet statt \"zehn\""},
        {head + "band detail height 5\n  text 0 0 10 5 \"x\" color pink\n", 3,
         "unbekannte Farbe \"pink\""},
        {head + "band detail height 5\n  highlight when NAME in 1 color red\n", 3,
         "\"NAME\" ist keine Zahl"},
        {head + "band footer day height 5\n", 2, "unbekannte Gruppe \"day\""},
        {head + "text 0 0 10 5 \"x\"\n", 2, "\"text\" steht nur in einem Band"},
        {head + "band detail height 5\nband detail height 6\n", 3, "gibt es schon"},
        {head + "page A4 landscape\n", 2, "das Band \"detail\" fehlt"},
        {head + "sum S of PREIS when STATUS_ID in reset x\n", 2, "nach \"in\" fehlen die Werte"},
    };
    // Only a part of the message is matched, so the wording around it may change.
    for (const auto& c : cases) {
        const auto parsed = ParseReportLayout(c.text);
        ASSERT_TRUE(std::holds_alternative<LayoutError>(parsed)) << c.text;
        const LayoutError& e = std::get<LayoutError>(parsed);
        EXPECT_EQ(e.line, c.line) << c.text;
        EXPECT_NE(e.message.find(c.message), std::string::npos) << e.message;
    }
}

// Without a file the built-in layout is used and no problem is reported. A valid file replaces the
// built-in layout. A broken file falls back to the built-in layout and reports the line and the
// cause.
TEST(LayoutFile, StationFileReplacesTheBuiltinOneUnlessBroken) {
    testsupport::TempDir dir;
    LoadedLayout loaded = LoadReportLayout(dir.path());
    EXPECT_FALSE(loaded.fromFile);
    EXPECT_EQ(loaded.problem, "");

    // The text starts with a UTF-8 byte order mark and a comment line, which the reader must pass
    // over. A5 portrait gives a page width of 148 mm.
    std::ofstream(dir / "Datenreport.fr3")
        << "\xEF\xBB\xBF# from an editor\nformat mirandol-report 1\npage A5 portrait margins 5 5 5 "
           "5\n"
           "band detail height 5\n  text 0 0 50 5 \"[[[NAME]]\" \n";
    loaded = LoadReportLayout(dir.path());
    EXPECT_TRUE(loaded.fromFile);
    EXPECT_EQ(loaded.problem, "");
    EXPECT_EQ(loaded.layout.page.width, 148);
    ASSERT_EQ(loaded.layout.detail.objects.size(), 1u);
    // "[[" stands for a literal bracket. The template splits into a part "[" followed by the NAME
    // value, then a last part holding just "]".
    const TextTemplate& t = loaded.layout.detail.objects[0].text;
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].literal, "[");
    EXPECT_EQ(t[0].value->index, sfName);
    EXPECT_EQ(t[1].literal, "]");

    std::ofstream(dir / "Datenreport.fr3") << "format mirandol-report 1\n\nbnad detail height 5\n";
    loaded = LoadReportLayout(dir.path());
    EXPECT_FALSE(loaded.fromFile);
    // The fallback brings the whole built-in detail band, not an empty one.
    EXPECT_EQ(loaded.layout.detail.objects.size(), BuiltinLayout().detail.objects.size());
    EXPECT_EQ(loaded.problem,
              "Die Report-Vorlage " + (dir / "Datenreport.fr3").string() +
                  " kann nicht verwendet werden: Zeile 3: unbekannte Anweisung "
                  "\"bnad\".\nDer Report wird mit der eingebauten Vorlage erstellt.");
}

}  // namespace
}  // namespace mirandol::report
