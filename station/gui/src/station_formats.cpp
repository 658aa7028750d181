/*
 * Sets German as the default locale and adds one application event filter that gives each widget
 * still on the default hint duration the program's pause just before its hint shows.
 */
#include "station_formats.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QWidget>

namespace mirandol {

namespace {

// Gives every widget about to show its hint the program's hint pause.
class HintPause : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->toolTipDuration() < 0)
                widget->setToolTipDuration(kHintHidePauseMs);
        }
        // False lets the tooltip event still reach the widget.
        return false;
    }
};

}  // namespace

void ApplyStationFormats(QApplication& app) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    constexpr char kName[] = "HintPause";
    // Found by its object name, so a second call adds no second filter.
    if (app.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
    auto* filter = new HintPause(&app);
    filter->setObjectName(kName);
    app.installEventFilter(filter);
}

}  // namespace mirandol
