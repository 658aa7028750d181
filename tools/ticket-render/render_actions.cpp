// The actions of ticket-render.
#include "render_actions.h"

#include <QImage>
#include <QPainter>
#include <fstream>
#include <ostream>

#include "common/windows1252.h"
#include "zorlink32.h"

namespace render {
namespace {

// 200 dots per inch divided by 0.0254 metres per inch is about 7874.02, kept as the whole number
// that QImage takes.
constexpr int kDotsPerMetre = 7874;  // 200 dots per inch

// After parsing, the only types are I, F, S and D, so the default branch handles dates.
void SetVariable(CTickObject& ticket, const Setting& s) {
    switch (s.type) {
        case 'I':
            ticket.SetData(s.number, static_cast<int32_t>(s.integer));
            break;
        case 'F':
            ticket.SetData(s.number, s.real);
            break;
        case 'S':
            ticket.SetData(s.number, s.text.c_str());
            break;
        default: {
            // The time fields go in the order second, minute, hour, day, month, year. The month
            // counts from 0 and the year from 1900, so month 12 becomes 11 and year 1900 becomes
            // 0.
            const ZRTime t{s.date[5], s.date[4], s.date[3], s.date[2], s.date[1] - 1,
                           s.date[0] - 1900};
            // Only the date case checks SetData's result; any nonzero return is reported as an
            // invalid date.
            if (ticket.SetData(s.number, t) != 0)
                throw Failure("variable " + std::to_string(s.number) + ": not a valid date");
        }
    }
}

bool IsText(const MaskObject& o) {
    return o.prop.type == kObjText || o.prop.type == kObjText2;
}

}  // namespace

// A failed load or mask selection throws before any variable or barcode is set. The file's mask
// count is added to the selection message.
void PrepareTicket(CTickObject& ticket, const Options& o) {
    if (const int32_t r = ticket.LoadMaskFile(o.maskFile.c_str()); r != 0)
        throw Failure("cannot load " + o.maskFile + " (" + std::to_string(r) + ")");
    if (const int32_t r = ticket.SelectMask(o.mask); r != 0)
        throw Failure("cannot select mask " + std::to_string(o.mask) + " (" + std::to_string(r) +
                      "); the file has " + std::to_string(ticket.GetNumOfMasks()));
    for (const Setting& s : o.settings) SetVariable(ticket, s);
    if (o.barcode) ticket.SetBarcode(o.barcode->c_str());
}

// Photos load in ascending K, since std::map iterates in key order. The first failure throws and
// leaves the later photos unloaded.
void LoadPhotos(CTickObject& ticket, const std::map<int, std::string>& files) {
    for (const auto& [number, path] : files) {
        if (const int32_t r = ticket.LoadAcquired(path.c_str(), number); r != 0)
            throw Failure("cannot load photo " + std::to_string(number) + " from " + path + " (" +
                          std::to_string(r) + ")");
    }
}

// Only text and text2 objects are printed. A null line from CreateLine prints "<failed>", so each
// text object still gives exactly one output line.
void PrintLines(CTickObject& ticket, std::ostream& out) {
    for (const MaskObject& o : ticket.GetObjects()) {
        if (!IsText(o)) continue;
        const char* line = ticket.CreateLine(o.text().c_str());
        out << (line ? common::Windows1252ToUtf8(line) : "<failed>") << '\n';
    }
}

void WriteRawLayer(CTickObject& ticket, const Options& o, std::ostream& out,
                   std::ostream& warnings) {
    CImageDriver& driver = *ticket.GetImageDriver();
    // Without --colour the driver is put in mono mode (1); with it, mode 0.
    driver.SetMonoMode(o.colour ? 0 : 1);
    std::vector<CTickObject::RenderIssue> issues;
    const int32_t result = ticket.RenderLayer(o.layer, {}, &issues);
    // Issues are printed as warnings even when rendering succeeds. An empty issue text means the
    // line could not be built, and a negative result is added in parentheses.
    for (const auto& issue : issues) {
        warnings << "ticket-render: object " << issue.object << ": "
                 << (issue.text.empty() ? "its text line cannot be built"
                                        : common::Windows1252ToUtf8(issue.text))
                 << (issue.result < 0 ? " (" + std::to_string(issue.result) + ")" : "") << '\n';
    }
    if (result != 0) throw Failure("rendering layer " + std::to_string(o.layer) + " failed (" +
                                   std::to_string(result) + ")");
    // The driver's image is written whole, GetImageSize bytes. The WIDTH HEIGHT line goes to out
    // only after the write has succeeded.
    std::ofstream file(o.raw, std::ios::binary);
    file.write(reinterpret_cast<const char*>(driver.GetImage()),
               static_cast<std::streamsize>(driver.GetImageSize()));
    if (!file) throw Failure("cannot write " + o.raw);
    out << driver.GetTicketSize().cx << ' ' << driver.GetTicketSize().cy << '\n';
}

void WritePng(CTickObject& ticket, const Options& o) {
    const MASK_HEADER& mask = ticket.GetImageDriver()->GetMaskHeader();
    // The page takes the mask header's width and height in dots. A size that QImage cannot hold
    // gives a null image, which the next line refuses.
    QImage page(mask.width, mask.height, QImage::Format_RGB32);
    if (page.isNull()) throw Failure("the mask's size cannot be drawn");
    page.fill(Qt::white);
    page.setDotsPerMeterX(kDotsPerMetre);
    page.setDotsPerMeterY(kDotsPerMetre);
    {
        // The painter is scoped, so it is destroyed and painting has ended before the page is
        // saved.
        QPainter painter(&page);
        ticket.DrawObjects(painter);
    }
    if (!page.save(QString::fromStdString(o.png), "PNG")) throw Failure("cannot write " + o.png);
}

}  // namespace render
