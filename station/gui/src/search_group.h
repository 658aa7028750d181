#pragma once

#include <QGroupBox>

class QLineEdit;
class QPushButton;

namespace mirandol {

// The search group "Karte &suchen": the search box eBarcode and "Suchen",
// which is the default button exactly while the box has the focus, so that
// Enter in the box searches.
class TSearchGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit TSearchGroup(QWidget* parent = nullptr);

    QString searchText() const;
    void clearSearchText();
    // The box's text selected, with the focus in the box.
    void selectSearchText();

  signals:
    // "Suchen" (or Enter in the box).
    void searchRequested(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* eBarcode_;
    QPushButton* btnSearch_;
};

}  // namespace mirandol
