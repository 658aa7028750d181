// The update status line offscreen: the pictures from the resources (the
// animation with red made transparent), the label beside the picture, the
// cursor, the click, and the texts of the boxes.
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

#include "status_picture.h"
#include "update_boxes.h"
#include "update_status_line.h"

using namespace mirandol;

class UpdateStatusLineTest : public QObject {
    Q_OBJECT
  private slots:
    // Each fixed picture must load as a single 16x16 frame, and an unknown name must yield an
    // empty result.
    void picturesComeFromTheResources() {
        for (const char* name : {"UPTODATE", "UPDATE_OK", "UPDATE_ERROR", "SERVER_ERROR", "EXIT"}) {
            const auto picture = LoadStatusPicture(name);
            QVERIFY2(picture, name);
            QCOMPARE(picture->frames.size(), 1);
            QCOMPARE(picture->frames[0].size(), QSize(16, 16));
        }
        QVERIFY(!LoadStatusPicture("NONE"));

        // The animation must have several 24x24 frames with a transparent corner and no opaque
        // pure-red pixel. At least one opaque pixel must remain across all frames, so the frames
        // are not blank.
        const auto updating = LoadStatusPicture("UPDATING");
        QVERIFY(updating);
        QVERIFY(updating->frames.size() > 1);
        int opaque = 0;
        for (const QImage& frame : updating->frames) {
            QCOMPARE(frame.size(), QSize(24, 24));
            QCOMPARE(qAlpha(frame.pixel(0, 0)), 0);  // the red background is gone
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 24; ++x) {
                    const QRgb p = frame.pixel(x, y);
                    QVERIFY(qAlpha(p) == 0 || p != qRgb(255, 0, 0));
                    opaque += qAlpha(p) != 0;
                }
        }
        QVERIFY(opaque > 0);
    }

    void formatsAreToldByTheirFirstBytes() {
        // The format is decided only from the leading signature bytes; SVG text is reported as
        // Unknown.
        QCOMPARE(SniffPictureFormat("BM\x36\x00"), PictureFormat::Bitmap);
        QCOMPARE(SniffPictureFormat(QByteArray("\xFF\xD8\xFF\xE0", 4)), PictureFormat::Jpeg);
        QCOMPARE(SniffPictureFormat("GIF89a"), PictureFormat::Gif);
        QCOMPARE(SniffPictureFormat("\x89PNG\r\n\x1a\n"), PictureFormat::Png);
        QCOMPARE(SniffPictureFormat("<svg"), PictureFormat::Unknown);
        // Bitmaps and JPEG are recognised but not shown; broken data neither.
        QVERIFY(!DecodeStatusPicture("BM\x36\x00"));
        QVERIFY(!DecodeStatusPicture(QByteArray("\xFF\xD8\xFF\xE0", 4)));
        QVERIFY(!DecodeStatusPicture("GIF89a broken"));
        QVERIFY(!DecodeStatusPicture("\x89PNG\r\n\x1a\nbroken"));
    }

    void lineShowsPictureBesideTheLabel() {
        QWidget window;
        TUpdateStatusLine line(&window);
        window.resize(400, 40);
        line.resize(400, 30);
        window.show();
        auto* image = line.findChild<TImageAnimate*>("ImageAnimate");
        auto* label = line.findChild<QLabel*>("labUpdateStatus");
        QVERIFY(image && label);
        QVERIFY(!image->isVisible());
        QVERIFY(label->text().isEmpty());

        // UPDATING without the clickable flag keeps the arrow cursor and advances through its
        // frames.
        line.setStatusText("Suche nach neuen Versionen");
        line.showPicture("UPDATING", false);
        QVERIFY(image->isVisible());
        QCOMPARE(image->cursor().shape(), Qt::ArrowCursor);
        QTRY_VERIFY(image->currentFrame() != 0);  // it animates
        // A 6-pixel gap must separate the picture's right edge from the label, with both centred
        // on the same height. QTRY is used because the layout settles only after events run.
        QTRY_COMPARE(label->geometry().left() - image->geometry().right() - 1, 6);
        QCOMPARE(image->geometry().center().y(), label->geometry().center().y());

        // With the flag set, the picture shows the hand cursor, and one left click emits
        // imageClicked exactly once.
        line.showPicture("UPDATE_OK", true);
        QCOMPARE(image->frameCount(), 1);
        QCOMPARE(image->cursor().shape(), Qt::PointingHandCursor);
        QSignalSpy clicks(&line, &TUpdateStatusLine::imageClicked);
        QTest::mouseClick(image, Qt::LeftButton);
        QCOMPARE(clicks.count(), 1);

        // An empty name hides the picture and clears its pixmap.
        line.showPicture("", false);
        QVERIFY(!image->isVisible());
        QVERIFY(image->pixmap().isNull());
    }

    void boxTextsBreakAtCarriageReturns() {
        // Carriage returns in the box texts become line feeds.
        QCOMPARE(UpdateBoxText("Die automatische Systemerneuerung hat ein neues Update geladen.\r"
                               "Möchten Sie das neue Update nun installieren?"),
                 QString("Die automatische Systemerneuerung hat ein neues Update geladen.\n"
                         "Möchten Sie das neue Update nun installieren?"));
    }
};

QTEST_MAIN(UpdateStatusLineTest)
#include "update_status_line_test.moc"
