/* tls_module.c -- a loadable module with one thread-local pointer. Loaded at
 * run time, its block is allocated on first use like the GL driver's. */
__thread void* tls_module_held;

void** tls_module_slot(void)
{
    return &tls_module_held;
}
