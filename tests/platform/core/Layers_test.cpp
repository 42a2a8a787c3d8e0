/*
 * Maps layer numbers 0 to 31 to unique names and builds bit masks from names. Names set here
 * belong to one shared table and outlast the test that sets them, so the test keeps to numbers the
 * engine leaves unnamed.
 */
#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"

using namespace eng;

namespace {

TEST(Layers, TheEngineNamesOnlyItsOwnLayers) {
    EXPECT_EQ(Layers::NameToLayer("Default"), 0);
    EXPECT_EQ(Layers::NameToLayer("Ignore Raycast"), Layers::kIgnoreRaycast);
    EXPECT_EQ(Layers::NameToLayer("UI"), Layers::kUI);
    EXPECT_EQ(Layers::LayerToName(4), "Water");
    // A number out of range gives an empty name, with no error.
    EXPECT_EQ(Layers::LayerToName(40), "");
    EXPECT_EQ(Layers::NameToLayer("ui"), -1) << "names match exactly";
}

// Layers 20..23 are unnamed by the engine; this test names them.
TEST(Layers, RegisteredNamesResolveAndStayUnique) {
    ASSERT_TRUE(Layers::SetName(20, "Probe Layer"));
    EXPECT_EQ(Layers::NameToLayer("Probe Layer"), 20);
    EXPECT_TRUE(Layers::SetName(20, "Probe Layer")) << "registering again is fine";
    EXPECT_EQ(Layers::GetMask({"Probe Layer", "UI"}), (1u << 20) | (1u << Layers::kUI));

    Log::BeginCapture();
    EXPECT_FALSE(Layers::SetName(21, "Probe Layer"));
    EXPECT_FALSE(Layers::SetName(32, "Beyond"));
    EXPECT_FALSE(Layers::SetName(22, ""));
    // An unknown name is logged and adds no bit, so the mask keeps just bit 20.
    EXPECT_EQ(Layers::GetMask({"Probe Layer", "Missing"}), 1u << 20);
    const std::string text = Log::EndCapture();
    EXPECT_EQ(Layers::LayerToName(21), "");
    EXPECT_EQ(Layers::NameToLayer("Beyond"), -1);
    EXPECT_NE(text.find("already names layer 20"), std::string::npos) << text;
    EXPECT_NE(text.find("layer 32 is not one of 0..31"), std::string::npos) << text;
    EXPECT_NE(text.find("no layer named 'Missing'"), std::string::npos) << text;

    // A layer has one name at a time, so renaming layer 20 releases the old one for layer 23.
    ASSERT_TRUE(Layers::SetName(20, "Renamed"));
    EXPECT_EQ(Layers::NameToLayer("Probe Layer"), -1);
    EXPECT_TRUE(Layers::SetName(23, "Probe Layer")) << "the old name is free again";
}

}  // namespace
