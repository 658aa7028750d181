// ticket-render: renders a ticket face from a mask file.
//
//   ticket-render MASKFILE --mask INDEX [--set ...] [--barcode TEXT] [--photo K=FILE]
//                 [--png OUT.png] [--layer L --raw OUT.bin] [--lines]
#include <iostream>

#include "options.h"
#include "render_actions.h"

namespace {

int Render(common::Arguments& args) {
    const render::Options options = render::ParseOptions(args);
    try {
        CTickObject ticket;
        render::PrepareTicket(ticket, options);
        render::LoadPhotos(ticket, options.photos);
        if (options.lines) render::PrintLines(ticket, std::cout);
        if (!options.raw.empty()) render::WriteRawLayer(ticket, options, std::cout, std::cerr);
        if (!options.png.empty()) render::WritePng(ticket, options);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "ticket-render: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    return common::RunTool({"ticket-render", render::UsageText()}, argc, argv, Render);
}
