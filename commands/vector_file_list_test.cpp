/*
 * Runs the shared file-list contract suite against VectorFileList, each test getting a fresh empty
 * list and the test name VectorFileList.
 */
#include "testsupport/file_list_contract.h"

namespace tailsweep {
namespace {

INSTANTIATE_TEST_SUITE_P(Vector, FileListContract, ::testing::Values(FileListFactory{[] {
                           return std::make_unique<VectorFileList>();
                         }}),
                         [](const auto&) { return std::string("VectorFileList"); });

}  // namespace
}  // namespace tailsweep
