// A chart module of another build: it needs a function this program does not have.
extern "C" void trelvix_function_of_another_build();

extern "C" __attribute__((visibility("default"))) const void* trelvix_chart_module()
{
    trelvix_function_of_another_build();
    return nullptr;
}
