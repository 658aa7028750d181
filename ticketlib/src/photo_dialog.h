// The photo dialog of VX_AcquirePhoto (dialog 131): a picture from a file
// or a frozen camera frame, a cut frame of the output's proportions, "OK"
// to take the cut.
//
//   file mode:  file dialog first (cancelled: closed); "Change" picks another
//   video mode: live camera in the video area, its middle at 1:1; "Freeze"
//               pressed shows the frozen frame in the picture view
#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

#include "lenscape/imaging.h"

class CVideoCapture;
class QGroupBox;
class QPushButton;

namespace vendrix {

class PhotoView;

class PhotoDialog : public QDialog {
  public:
    PhotoDialog(QSize output, bool video);
    ~PhotoDialog() override;

    // 1 when "OK" took a picture, else 0 (closed, or the file dialog cancelled).
    int Run();
    // The picture cut to the frame when "OK" was pressed; null without one.
    const imaging::Bitmap& GetCut() const { return cut_; }

  protected:
    void reject() override;

  private:
    void BuildTemplate();
    void ApplyTexts();
    bool ChooseFile();
    void ShowPicture(imaging::Bitmap picture);
    void StartVideo();
    void OnFreeze(bool frozen);
    void OnOk();

    QSize output_;
    bool video_;
    imaging::Bitmap cut_;
    std::unique_ptr<CVideoCapture> capture_;
    QPushButton *ok_, *close_, *change_, *freeze_;
    QGroupBox *pictureArea_, *videoArea_;
    QPointer<PhotoView> view_;
};

}  // namespace vendrix
