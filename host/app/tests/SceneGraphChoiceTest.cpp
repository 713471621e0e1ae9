/*
 * Feeds renderer strings, as graphics drivers report them, to isSoftwareRasterizer through a
 * parameterised test. Four software rasterizers must be recognised, and three hardware renderers
 * must not be.
 */
#include "SceneGraphChoice.h"

#include <gtest/gtest.h>

namespace {

struct RendererCase {
    const char *renderer;
    bool software;
};

class SoftwareRasterizer : public testing::TestWithParam<RendererCase> {};

TEST_P(SoftwareRasterizer, IsToldFromAGraphicsCard)
{
    EXPECT_EQ(corvane::isSoftwareRasterizer(QString::fromLatin1(GetParam().renderer)), GetParam().software)
        << GetParam().renderer;
}

// The hardware rows also mention Mesa or LLVM, so a match on those words alone would wrongly call
// them software.
INSTANTIATE_TEST_SUITE_P(RendererStrings, SoftwareRasterizer,
                         testing::Values(RendererCase{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                                         RendererCase{"softpipe", true},
                                         RendererCase{"Software Rasterizer", true},
                                         RendererCase{"Google SwiftShader", true},
                                         RendererCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                                         RendererCase{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
                                         RendererCase{"NVIDIA GeForce GTX 1050/PCIe/SSE2", false}));

} // namespace
