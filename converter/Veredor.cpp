// Veredor: moves a shop's data from another shop system into the Vorn ERP.
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    try {
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
