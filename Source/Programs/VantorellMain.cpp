#include <cstdio>

int main(int argc, char** argv)
{
    std::printf("Vantorell\n");
    return 0;
}
