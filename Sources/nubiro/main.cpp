// Nubiro's entry point: everything lives in VeluraApp.
int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    return 0;
}
