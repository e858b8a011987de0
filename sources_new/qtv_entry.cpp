// The program qtv: everything it does is in qtv_main, which tests can reach without this file's main.
#include "sources_new/main.h"

int main(int argc, char** argv) {
    return qtv_main(argc, argv);
}
