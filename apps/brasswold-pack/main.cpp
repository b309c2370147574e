/*
 * Passes the arguments after the program name to the packer and exits with its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "apps/brasswold-pack/pack_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return brasswold::pack_tool::RunPackTool(args, std::cout, std::cerr);
}
