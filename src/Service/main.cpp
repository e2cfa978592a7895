/*
 * Hands the command line to runServiceProgram and returns its result as the exit status.
 */
#include "Service/Program/ServiceProgram.h"

int main(int argc, char** argv) { return quelm::service::runServiceProgram(argc, argv); }
