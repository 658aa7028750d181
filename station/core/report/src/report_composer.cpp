/*
 * Lays out a report in one pass over the data set: the title, then for each record the group
 * footers and headers its keys call for, then the detail band, and at the end the last footers and
 * the page footer. Composer tracks the vertical position on the current page and starts a new page
 * when a band would run past the page footer. The evaluator's sums are reset when their group
 * starts and are fed each record before its detail band, and its page number is set at every page
 * start.
 */
#include "report_composer.h"

#include <string>
#include <vector>

namespace mirandol::report {

namespace {

class Composer {
  public:
    Composer(const ReportLayout& layout, ReportDataSet& data, ReportEvaluator& evaluator,
             BandSink& sink)
        : layout_(layout),
          data_(data),
          eval_(evaluator),
          sink_(sink),
          bottom_(layout.page.PrintableHeight() -
                  (layout.pageFooter ? layout.pageFooter->height : 0)) {}

    int run() {
        startPage();
        if (layout_.title) place(*layout_.title);
        data_.First();
        std::vector<std::string> keys, previous;
        for (bool first = true; !data_.Eof(); first = false) {
            keys = groupKeys();
            // Keys compare outermost first; a change at level g ends g and all inner groups.
            // Example: ["A","x"] then ["A","y"] gives 1, so only group 1's footer, reset and
            // header run; equal keys give keys.size() and none of them.
            const std::size_t changed = first ? 0 : firstChange(previous, keys);
            if (changed < keys.size()) {
                if (!first) footersOfPrevious(changed);
                for (std::size_t g = changed; g < keys.size(); ++g)
                    eval_.ResetSums(static_cast<int>(g));
                headers(changed, first);
            }
            eval_.AddRecord();
            place(layout_.detail);
            previous = std::move(keys);
            data_.Next();
        }
        // previous stays empty only when no record was read; with no groups it is always empty, so
        // that case is let through.
        if (!previous.empty() || layout_.groups.empty()) {
            // Step back onto the last record: the footers show its values.
            data_.Prior();
            if (!data_.Eof()) footers(0);
        }
        finishPage();
        return page_;
    }

  private:
    std::vector<std::string> groupKeys() const {
        std::vector<std::string> keys;
        for (const Group& g : layout_.groups) keys.push_back(eval_.Value(g.key));
        return keys;
    }

    static std::size_t firstChange(const std::vector<std::string>& a,
                                   const std::vector<std::string>& b) {
        std::size_t g = 0;
        while (g < a.size() && a[g] == b[g]) ++g;
        return g;
    }

    // The footers of the groups that ended, shown with the last record of
    // those groups; the sums still hold their totals.
    void footersOfPrevious(std::size_t outermost) {
        // The data set already stands on the first record of the new group; stepping back makes
        // the footers show the old group's values, then it steps forward again.
        data_.Prior();
        footers(outermost);
        data_.Next();
    }

    void footers(std::size_t outermost) {
        // Footers run from the innermost group outward, down to `outermost`.
        for (std::size_t g = layout_.groups.size(); g-- > outermost;)
            if (layout_.groups[g].footer) place(*layout_.groups[g].footer);
    }

    void headers(std::size_t outermost, bool firstRecord) {
        const auto& groups = layout_.groups;
        bool breakPage = false;
        // Counting the detail band keeps headers from ending a page without a record under them.
        double needed = layout_.detail.height;  // headers stay with their first line
        for (std::size_t g = outermost; g < groups.size(); ++g) {
            breakPage |= groups[g].newPage && !firstRecord;
            if (groups[g].header) needed += groups[g].header->height;
        }
        // A page still at its top is never broken, so a forced group break on a fresh page leaves
        // no empty page.
        if ((breakPage && !atTop()) || (y_ + needed > bottom_ && !atTop())) newPage();
        for (std::size_t g = outermost; g < groups.size(); ++g)
            if (groups[g].header) place(*groups[g].header);
    }

    bool atTop() const { return y_ <= 0; }

    void place(const Band& band) {
        // At the top of a page a band is drawn even when it is taller than the space left, rather
        // than breaking pages without end.
        if (y_ + band.height > bottom_ && !atTop()) newPage();
        sink_.DrawBand(band, y_);
        y_ += band.height;
    }

    void startPage() {
        ++page_;
        eval_.SetPage(page_);
        sink_.BeginPage(page_);
        y_ = 0;
    }

    void finishPage() {
        // The page footer goes at bottom_, the space that every break test keeps free.
        if (layout_.pageFooter) sink_.DrawBand(*layout_.pageFooter, bottom_);
        sink_.EndPage();
    }

    void newPage() {
        finishPage();
        startPage();
    }

    const ReportLayout& layout_;
    ReportDataSet& data_;
    ReportEvaluator& eval_;
    BandSink& sink_;
    const double bottom_;  // where the page footer starts
    double y_ = 0;
    int page_ = 0;
};

}  // namespace

int ComposeReport(const ReportLayout& layout, ReportDataSet& data, ReportEvaluator& evaluator,
                  BandSink& sink) {
    return Composer(layout, data, evaluator, sink).run();
}

}  // namespace mirandol::report
