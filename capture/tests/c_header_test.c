/* The public header compiles as C and its function links from C. */
#include "lenscape.h"

int main(void)
{
    return LS_GetVersionNumber() == LS_VERSION_NUMBER ? 0 : 1;
}
