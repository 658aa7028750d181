/*
 * Turns the layout's value references into text for the current record and keeps the running sums.
 * Sums are indexed like layout.sums: ResetSums zeroes those tied to a group level, and AddRecord
 * adds each record's field to every sum whose condition holds. A condition holds by comparing a
 * field's number with a list of values.
 */
#include "report_evaluator.h"

#include <algorithm>
#include <cmath>

#include "lists/text_formats.h"

namespace mirandol::report {

namespace {

double numberOf(const ReportValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&v)) return static_cast<double>(*i);
    // Text and dates give NaN, which equals no listed value and is left out of the sums.
    return std::nan("");
}

}  // namespace

ReportEvaluator::ReportEvaluator(const ReportLayout& layout, const ReportDataSet& data,
                                 const ReportVariables& variables)
    : layout_(layout), data_(data), variables_(variables), sums_(layout.sums.size(), 0.0) {}

std::string ReportEvaluator::Text(const TextTemplate& text) const {
    std::string out;
    for (const TextPart& part : text) {
        out += part.literal;
        if (part.value) out += Value(*part.value);
    }
    return out;
}

std::string ReportEvaluator::Value(const ValueRef& v) const {
    switch (v.kind) {
        case ValueRef::Field:
            return format(data_.Value(v.index), v.format);
        case ValueRef::Sum:
            return format(sums_[static_cast<std::size_t>(v.index)], v.format);
        case ValueRef::Filter:
            return variables_.filter;
        case ValueRef::Page:
            // The page is formatted as a whole number, so without a pattern it prints plainly, as
            // in "3".
            return format(std::int64_t{page_}, v.format);
        case ValueRef::Printed:
            return format(variables_.printed, v.format);
    }
    return {};
}

// Numbers: "0.00" gives two decimals; without a pattern whole numbers show
// as they are and others with two decimals. Dates: the pattern, or
// "dd.mm.yyyy hh:nn:ss".
std::string ReportEvaluator::format(const ReportValue& value, const std::string& pattern) const {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* date = std::get_if<common::DateTime>(&value))
        return lists::FormatDateTime(pattern.empty() ? "dd.mm.yyyy hh:nn:ss" : pattern, *date);
    if (const auto* whole = std::get_if<std::int64_t>(&value))
        return pattern.empty() ? std::to_string(*whole)
                               : formatNumber(static_cast<double>(*whole), pattern);
    if (const auto* number = std::get_if<double>(&value))
        return formatNumber(*number, pattern.empty() ? "0.00" : pattern);
    return {};
}

std::string ReportEvaluator::formatNumber(double value, const std::string& pattern) const {
    // Only the pattern's length counts: "0.00" has four characters and gives two decimals, "0.0"
    // gives one, and "0" gives none.
    const int decimals = pattern.size() > 2 ? static_cast<int>(pattern.size() - 2) : 0;
    return lists::FormatFixed(value, decimals, variables_.decimalSeparator);
}

bool ReportEvaluator::Holds(const Condition& c) const {
    const double value = numberOf(data_.Value(c.field));
    const bool listed = std::find(c.values.begin(), c.values.end(), value) != c.values.end();
    // negated flips the test: a listed value holds unless negated, and an unlisted one holds only
    // when negated.
    return listed != c.negated;
}

// The composer passes group levels counting from 0 at the outermost group, and resets every level
// from the changed one inward.
void ReportEvaluator::ResetSums(int group) {
    for (std::size_t i = 0; i < sums_.size(); ++i)
        if (layout_.sums[i].resetGroup == group) sums_[i] = 0.0;
}

void ReportEvaluator::AddRecord() {
    for (std::size_t i = 0; i < sums_.size(); ++i) {
        const Sum& s = layout_.sums[i];
        if (s.when && !Holds(*s.when)) continue;
        const double value = numberOf(data_.Value(s.field));
        // NaN fields are skipped, so a text value leaves the sum unchanged.
        if (!std::isnan(value)) sums_[i] += value;
    }
}

}  // namespace mirandol::report
