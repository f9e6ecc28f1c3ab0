#include "testsupport/file_list_contract.h"

namespace tailsweep {
namespace {

INSTANTIATE_TEST_SUITE_P(Vector, FileListContract, ::testing::Values(FileListFactory{[] {
                           return std::make_unique<VectorFileList>();
                         }}));

}  // namespace
}  // namespace tailsweep
