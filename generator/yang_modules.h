// The models as YANG modules, by which the tests have yanglint judge documents. They are test data: none is shipped.
#pragma once

#include <string>
#include <vector>

namespace ipstatic::generator {

struct YangModule {
  std::string name;  // Also the stem of its file, by which libyang finds an imported module.
  std::string text;
};

// ietf-routing as far as it leads to static routes, the two IETF models' static routes, the native model, and the
// annotation that lets NETCONF's "operation" attribute stand on any node.
std::vector<YangModule> generate_yang_modules();

}  // namespace ipstatic::generator
