// The person-data fields of the issue group: one control per definition at
// its own position, its caption 14 pixels above, typed keys filtered by the
// station's input rules.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "issue_group.h"
#include "widget_helpers.h"

namespace mirandol {

void TIssueGroup::createPersonFields(const std::vector<issue::TMasken>& fields, KeyFilter filter) {
    definitions_ = fields;
    keyFilter_ = std::move(filter);
    for (const issue::TMasken& def : fields) {
        if (def.page != 1) continue;
        auto* label = new QLabel(q(def.label), this);
        label->move(def.left, def.top - issue::kLabelAbove);
        label->adjustSize();
        QWidget* control;
        if (def.kind == issue::FieldKind::Text) {
            auto* edit = new QLineEdit(this);
            if (def.length) edit->setMaxLength(def.length);
            control = edit;
        } else {
            auto* list = new QComboBox(this);
            list->setEditable(def.kind == issue::FieldKind::EditableList);
            for (const std::string& item : def.items) list->addItem(q(item));
            list->setCurrentIndex(def.items.empty() ? -1 : 0);
            control = list;
        }
        control->setObjectName(q("e" + def.variable));
        control->setGeometry(def.left, def.top, def.width, 24);
        control->installEventFilter(this);
        fields_.push_back(control);
    }
}

QString TIssueGroup::personFieldValue(std::size_t index) const {
    if (index >= fields_.size()) return {};
    if (auto* edit = qobject_cast<QLineEdit*>(fields_[index])) return edit->text();
    auto* list = static_cast<QComboBox*>(fields_[index]);
    if (list->isEditable()) return list->currentText();
    return QString::number(list->currentIndex());
}

QWidget* TIssueGroup::personField(std::size_t index) const {
    return index < fields_.size() ? fields_[index] : nullptr;
}

// Keys typed into a text field go through the input rules: dropped, or
// replaced (the apostrophe by the acute accent).
bool TIssueGroup::filterKey(std::size_t index, QKeyEvent* key) {
    auto* edit = qobject_cast<QLineEdit*>(fields_[index]);
    if (!edit || !keyFilter_) return false;
    const QString text = key->text();
    if (key->key() == Qt::Key_Backspace) return !keyFilter_(index, issue::kBackspace);
    if (text.isEmpty() || !text[0].isPrint()) return false;  // movement, shortcuts
    QString kept;
    for (char32_t c : text.toUcs4())
        if (const auto k = keyFilter_(index, c)) kept += QString::fromUcs4(&*k, 1);
    if (kept == text) return false;
    if (!kept.isEmpty()) edit->insert(kept);
    return true;
}

}  // namespace mirandol
