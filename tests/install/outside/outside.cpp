// A program from outside the tree, built against the installed development
// files: the C interfaces of the three libraries and the ticket library's
// classes. It loads the ticket mask file it is given.
#include <lenscape.h>
#include <vendrix.h>
#include <vendrix/tick_object.h>
#include <zorlink32.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: outside MASKFILE\n");
        return 2;
    }
    CTickObject ticket(argv[1]);
    std::printf("Zorlink32 %d, Vendrix %d, Lenscape %d, masks %d\n", GetVersionNumber(),
                VX_GetVersionNumber(), LS_GetVersionNumber(), ticket.GetNumOfMasks());
    return ticket.GetNumOfMasks() > 0 ? 0 : 1;
}
