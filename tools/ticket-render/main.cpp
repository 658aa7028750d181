// ticket-render: renders a ticket face from a mask file.
//
//   ticket-render MASKFILE --mask INDEX [--set ...] [--barcode TEXT] [--photo K=FILE]
//                 [--png OUT.png] [--layer L --raw OUT.bin] [--lines]
#include <iostream>

#include "options.h"
#include "render_actions.h"

int main(int argc, char** argv) {
    render::Options options;
    try {
        options = render::ParseOptions(argc, argv);
    } catch (const render::UsageError& e) {
        std::cerr << "ticket-render: " << e.what() << "\n" << render::UsageText();
        return 2;
    }
    if (options.help) {
        std::cout << render::UsageText();
        return 0;
    }
    if (options.version) {
        std::cout << "ticket-render " << MIRANDOL_VERSION << "\n";
        return 0;
    }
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
