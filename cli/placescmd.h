// zyn-cli places: the places of the atlas a written birth place may mean,
// best first, as text or JSON, so that scripts importing birth data can check
// what a place resolves to.
#pragma once

#include <string>
#include <vector>

namespace zyn::cli {

int RunPlaces(const std::vector<std::string>& args);

} // namespace zyn::cli
