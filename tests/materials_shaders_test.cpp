// Shader sources and files of a material, and the shader constants the game sends back to the
// engine during its shader-constants callback.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "testkit/fixtures/materials_media_support.h"
#include "testkit/standins/heap_probe.h"

using namespace vxt;
using namespace vxt::materials;

namespace {

using ShadersTest = MaterialsMediaTest;
using ShaderConstantsTest = MaterialsMediaTest;

// Bit of the run data's flags that these tests set while they play the host running the events of
// a raised condition. Condition 0 answers 1 only while this bit is set.
constexpr uint16_t kRaisedByHost = 0x0002;
// Nonzero shader-context handle given to the callback. Every sent constant must carry it back
// unchanged, and a callback given handle 0 leaves the constants unsent.
constexpr int32_t kHandle = 0x5EC0;

// Turns a null text into a visible marker, so that EXPECT_EQ can compare a possibly null source
// pointer with the expected one and print both sides.
std::string Source(const char* text) { return text != nullptr ? text : "<null>"; }

// Parameters that a constant action of that form fetches, after the variable's name.
std::vector<Param> ValuesFor(int form, const float* matrix) {
  // Each form fetches a different number of values after the name. The default branch serves every
  // other form, kCustom among them, with one comma-separated text.
  switch (form) {
    case kOneFloat: return {Float(1)};
    case kTwoFloats: return {Float(1), Float(2)};
    case kThreeFloats: return {Float(1), Float(2), Float(3)};
    case kFourFloats: return {Float(1), Float(2), Float(3), Float(4)};
    // Exactly sixteen comma-separated numbers: the least a matrix text needs before it is sent.
    case kMatrixString: return {Text("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16")};
    // The matrix address is narrowed to a 32-bit word because the action fetches it as an int
    // parameter.
    case kMatrixAddress: return {Int(int32_t(vx::Word(matrix)))};
    default: return {Text("1,2")};
  }
}

// ---------------------------------------------------------------- sources and files

TEST_F(ShadersTest, SourcesAreOwnedCopiesAndEmptyTextsClear) {
  // Paths and target are set before the loop so the end of the test can show that setting sources
  // never touches them.
  std::strcpy(M(0).VertexShaderFile, "v.hlsl");
  std::strcpy(M(0).PixelShaderFile, "p.hlsl");
  M(0).VertexShaderTarget = 2;
  // An empty text stores a null pointer rather than an empty copy, and a null text does the same.
  struct Case {
    Param vertex, pixel;
    const char* wantVertex;
    const char* wantPixel;
  } cases[] = {
      {Text("float4 v;"), Text("float4 p;"), "float4 v;", "float4 p;"},
      {Text(""), Text("ps"), nullptr, "ps"},
      {Text("vs"), NullText(), "vs", nullptr},
      {Text(""), Text(""), nullptr, nullptr},
  };
  // All cases act on material 0 in turn, so each call also replaces the texts the previous case
  // left.
  for (const Case& c : cases) {
    Act(kActShaderSources, {Int(0), c.vertex, c.pixel});
    // Zero unfetched parameters means the action read its index and both texts.
    EXPECT_EQ(frame.lastUnfetched, 0);
    const MaterialRecord& m = M(0);
    EXPECT_EQ(Source(m.VertexShaderSource), Source(c.wantVertex));
    EXPECT_EQ(Source(m.PixelShaderSource), Source(c.wantPixel));
    // Only with the sanitizer's probe: a block of strlen + 1 bytes shows the record holds its own
    // exact-size copy of the text.
    if (HeapProbeAvailable()) {
      if (m.VertexShaderSource != nullptr) {
        EXPECT_EQ(HeapBlockSize(m.VertexShaderSource), std::strlen(c.wantVertex) + 1);
      }
      if (m.PixelShaderSource != nullptr) {
        EXPECT_EQ(HeapBlockSize(m.PixelShaderSource), std::strlen(c.wantPixel) + 1);
      }
    }
    // Where the record holds null, the source expressions answer the empty text.
    EXPECT_EQ(frame.TextExpression(lib, rd, kExprVertexSource, {Int(0)}), c.wantVertex ? c.wantVertex : "");
    EXPECT_EQ(frame.TextExpression(lib, rd, kExprPixelSource, {Int(0)}), c.wantPixel ? c.wantPixel : "");
  }
  // The sources never change the files, the entry point or the target. The entry point keeps the
  // "main" of a new material.
  EXPECT_STREQ(M(0).VertexShaderFile, "v.hlsl");
  EXPECT_STREQ(M(0).PixelShaderFile, "p.hlsl");
  EXPECT_STREQ(M(0).VertexShaderEntryPoint, "main");
  EXPECT_EQ(M(0).VertexShaderTarget, 2);
  EXPECT_EQ(M(1).VertexShaderSource, nullptr) << "the other material is untouched";
}

// Replacing both texts of a material must free the copies it held before.
TEST_F(ShadersTest, NewSourcesReleaseTheOldOnes) {
  Act(kActShaderSources, {Int(1), Text("v1"), Text("p1")});
  // The old pointers are kept so the heap probe can check afterwards that they were released.
  const char* oldVertex = M(1).VertexShaderSource;
  const char* oldPixel = M(1).PixelShaderSource;
  Act(kActShaderSources, {Int(1), Text("v2"), Text("p2")});
  EXPECT_STREQ(M(1).VertexShaderSource, "v2");
  EXPECT_STREQ(M(1).PixelShaderSource, "p2");
  // The skip comes after the value checks, so those still run without the probe.
  if (!HeapProbeAvailable()) GTEST_SKIP() << "needs the sanitizer's heap probe";
  EXPECT_FALSE(HeapHolds(oldVertex));
  EXPECT_FALSE(HeapHolds(oldPixel));
}

TEST_F(ShadersTest, AShaderFileReplacesBothSourcesAndOnlyItsOwnPath) {
  // One round with the vertex-file action and one with the pixel-file action.
  for (bool pixel : {false, true}) {
    SCOPED_TRACE(pixel ? "pixel" : "vertex");
    std::strcpy(M(0).VertexShaderFile, "old vertex");
    std::strcpy(M(0).PixelShaderFile, "old pixel");
    // Fresh sources each round, so the file action has something to clear.
    Act(kActShaderSources, {Int(0), Text("vs"), Text("ps")});
    const char* oldVertex = M(0).VertexShaderSource;
    // Either file action clears both sources but writes only its own path; the other path keeps
    // its old text.
    Act(pixel ? kActPixelShaderFile : kActVertexShaderFile, {Int(0), Text("shaders/new.fx")});
    EXPECT_EQ(frame.lastUnfetched, 0);
    EXPECT_EQ(M(0).VertexShaderSource, nullptr);
    EXPECT_EQ(M(0).PixelShaderSource, nullptr);
    EXPECT_STREQ(M(0).VertexShaderFile, pixel ? "old vertex" : "shaders/new.fx");
    EXPECT_STREQ(M(0).PixelShaderFile, pixel ? "shaders/new.fx" : "old pixel");
    if (HeapProbeAvailable()) {
      EXPECT_FALSE(HeapHolds(oldVertex));
    }
  }
}

TEST_F(ShadersTest, PathsAreStoredUpToTheFieldAndLongerOnesRefused) {
  // 259 characters plus the terminator take 260 bytes, the longest accepted. The loop below shows
  // that 260 characters are refused.
  const std::string fits(259, 'f');
  Act(kActVertexShaderFile, {Int(0), Text(fits)});
  EXPECT_EQ(std::string(M(0).VertexShaderFile), fits);
  Act(kActPixelShaderFile, {Int(0), Text("")});
  EXPECT_STREQ(M(0).PixelShaderFile, "");
  // Sources are set after the paths, so a refused path can be seen to leave them in place, where
  // an accepted one would clear them.
  Act(kActShaderSources, {Int(0), Text("vs"), Text("ps")});
  for (int number : {kActVertexShaderFile, kActPixelShaderFile}) {
    // One past the limit and far beyond it: neither is stored cut short.
    for (size_t length : {size_t(260), size_t(5000)}) {
      Act(number, {Int(0), Text(std::string(length, 'x'))});
      EXPECT_EQ(std::string(M(0).VertexShaderFile), fits) << "nothing stored, nothing cut";
      EXPECT_STREQ(M(0).PixelShaderFile, "");
      EXPECT_STREQ(M(0).VertexShaderSource, "vs") << "a refused path changes nothing";
    }
  }
  // A null text is stored as the empty path.
  Act(kActPixelShaderFile, {Int(0), NullText()});
  EXPECT_STREQ(M(0).PixelShaderFile, "");
}

TEST_F(ShadersTest, BadIndicesChangeNothing) {
  Act(kActShaderSources, {Int(1), Text("vs"), Text("ps")});
  std::strcpy(M(1).PixelShaderFile, "kept");
  // 2 is one past the two materials, and the int32 extremes are refused like any other index
  // outside the list.
  for (int32_t index : {2, -1, INT32_MIN, INT32_MAX}) {
    Act(kActShaderSources, {Int(index), Text("x"), Text("y")});
    Act(kActVertexShaderFile, {Int(index), Text("x")});
    Act(kActPixelShaderFile, {Int(index), Text("x")});
    // A refused index still fetches all of its parameters.
    EXPECT_EQ(frame.lastUnfetched, 0);
  }
  EXPECT_STREQ(M(1).VertexShaderSource, "vs");
  EXPECT_STREQ(M(1).PixelShaderSource, "ps");
  EXPECT_STREQ(M(1).PixelShaderFile, "kept");
  // Material 1 was never given a vertex file, so its path stays empty.
  EXPECT_STREQ(M(1).VertexShaderFile, "");
}

// ---------------------------------------------------------------- the callback and condition 0

TEST_F(ShaderConstantsTest, TheCallbackRecordsItsFieldsAndRunsConditionZeroAtOnce) {
  EXPECT_EQ(M(1).Owner, &D()) << "the engine reaches the callback through a record's owner";
  // -1 stays only if the raise handler never ran.
  int32_t conditionInside = -1;
  // Plays the host's events for condition 0: with the host flag set, they test the condition for
  // material 1, read both callback expressions and send one constant. The handler's return is the
  // raise's answer.
  frame.OnRaise(rd, kCondShaderConstants, [&] {
    rd->flags |= kRaisedByHost;  // the host marks the events it runs for a raised condition
    conditionInside = frame.Condition(lib, rd, kCondShaderConstants, {Int(1)});
    EXPECT_EQ(Expr(kExprCallbackMaterial), 1);
    EXPECT_EQ(Expr(kExprCallbackNode), 0x00030007);
    Act(kActVertexConstant + kTwoFloats, {Text("scale"), Float(1.5f), Float(-2.0f)});
    // The flag is cleared before returning, so later condition tests outside the raise see it
    // unset.
    rd->flags &= uint16_t(~kRaisedByHost);
    return 77;
  });
  // Engine run data, shader handle, material 1 and the node value go in. The callback raises
  // condition 0 and answers the handler's 77.
  EXPECT_EQ(Callback(engine->rd(), kHandle, 1, 0x00030007), 77) << "the callback answers what the raise gives";
  // Exactly one raise, on this object and with number 0.
  ASSERT_EQ(frame.raised.size(), 1u);
  EXPECT_EQ(frame.raised[0].object, rd);
  EXPECT_EQ(frame.raised[0].number, 0);
  EXPECT_EQ(conditionInside, 1);
  ASSERT_EQ(constants.size(), 1u);
  const SentConstant& sent = constants[0];
  EXPECT_EQ(sent.code, vx::MSG_SET_VERTEX_SHADER_CONSTANT);
  EXPECT_EQ(sent.handle, uint32_t(kHandle)) << "+84 carries the shader context, not the engine";
  EXPECT_EQ(sent.name, "scale");
  EXPECT_EQ(sent.count, 2);
  EXPECT_EQ(sent.values, (std::vector<float>{1.5f, -2.0f}));
  // Constants are sent without asking for a reply.
  EXPECT_FALSE(engine->messages.back().hadReply);
  // The fields stay after the callback returns.
  EXPECT_EQ(D().CallbackEngine, engine->rd());
  EXPECT_EQ(D().CallbackShaderServices, kHandle);
  EXPECT_EQ(Expr(kExprCallbackMaterial), 1);
  EXPECT_EQ(Expr(kExprCallbackNode), 0x00030007);
}

TEST_F(ShaderConstantsTest, ConditionZeroNeedsTheHostsFlagAndTheMaterial) {
  // One callback records material 1, so the cases differ only in the flag and the index asked for.
  Callback(engine->rd(), kHandle, 1, 0);
  struct Case {
    bool flag;
    int32_t index;
    int32_t want;
  } cases[] = {{true, 1, 1}, {false, 1, 0}, {true, 0, 0}, {true, INT32_MIN, 0}};
  for (const Case& c : cases) {
    // Sets or clears only the host's bit and leaves the other flags as they were.
    rd->flags = c.flag ? uint16_t(rd->flags | kRaisedByHost) : uint16_t(rd->flags & ~kRaisedByHost);
    EXPECT_EQ(frame.Condition(lib, rd, kCondShaderConstants, {Int(c.index)}), c.want) << c.flag << " " << c.index;
  }
}

TEST_F(ShaderConstantsTest, BeforeAnyCallbackNothingIsSentAndTheExpressionsAreZero) {
  EXPECT_EQ(Expr(kExprCallbackMaterial), 0);
  EXPECT_EQ(Expr(kExprCallbackNode), 0);
  rd->flags |= kRaisedByHost;
  EXPECT_EQ(frame.Condition(lib, rd, kCondShaderConstants, {Int(0)}), 1)
      << "the recorded index starts at 0, so material 0 matches while the host's flag is set";
  rd->flags &= uint16_t(~kRaisedByHost);
  // No engine is recorded yet, so neither a float form nor a Custom text sends anything.
  Act(kActVertexConstant + kOneFloat, {Text("x"), Float(1.0f)});
  Act(kActPixelConstant + kCustom, {Text("x"), Text("1,2")});
  EXPECT_TRUE(engine->messages.empty());
}

TEST_F(ShaderConstantsTest, BadCallbackBlocksAreIgnored) {
  // The stored callback pointer is called directly so the block can be null or malformed.
  auto callback = reinterpret_cast<vx::ShaderConstantsCallback>(D().ShaderCallback);
  EXPECT_EQ(callback(nullptr), 0);
  vx::EngineMessageBlock block;
  // The zeroed block leaves the addressee 0, which means no run data.
  std::memset(&block, 0, sizeof block);
  block.subject = vx::Word(engine->rd());
  block.extra = kHandle;
  block.a = 1;
  EXPECT_EQ(callback(&block), 0) << "no run data";
  block.addressee = vx::Word(engine->rd());  // an engine's run data is no materials object
  EXPECT_EQ(callback(&block), 0);
  // Refused blocks raise nothing and record nothing: the engine stays null and the material index
  // stays 0.
  EXPECT_TRUE(frame.raised.empty());
  EXPECT_EQ(D().CallbackEngine, nullptr);
  EXPECT_EQ(D().CallbackMaterialIndex, 0);
}

TEST_F(ShaderConstantsTest, ConstantsGoOnlyToALiveVxenWithAHandle) {
  // A second engine whose type code is VXME. Constants are refused for it even with a valid
  // handle.
  StandInEngine side(frame, vx::FourCC('V', 'X', 'M', 'E'));
  struct Case {
    const char* what;
    RunDataHeader* engineRd;
    int32_t handle;
  } cases[] = {
      {"a zero handle", engine->rd(), 0},
      {"a VXME engine", side.rd(), kHandle},
      {"no engine", nullptr, kHandle},
  };
  // An all-zero matrix at a nonzero address, so the address form is not skipped for address 0 and
  // the parameter fetching is still exercised.
  const float matrix[16] = {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Records this case's engine and handle for material 0, node 0.
    Callback(c.engineRd, c.handle, 0, 0);
    // Every form for both shaders. The loop relies on the forms running consecutively from
    // kOneFloat to kCustom.
    for (int form = kOneFloat; form <= kCustom; ++form) {
      for (int first : {kActVertexConstant, kActPixelConstant}) {
        std::vector<Param> params = {Text("v")};
        for (const Param& value : ValuesFor(form, matrix)) params.push_back(value);
        Act(first + form, params);
        EXPECT_EQ(frame.lastUnfetched, 0) << "every parameter is fetched, sent or not";
      }
    }
  }
  // Neither the refused VXME engine nor the main engine received any message in the three cases.
  EXPECT_TRUE(side.messages.empty());
  EXPECT_TRUE(engine->messages.empty());
  // Outside a callback, the recorded engine still takes constants while it is in the frame.
  Callback(engine->rd(), kHandle, 0, 0);
  Act(kActPixelConstant + kOneFloat, {Text("v"), Float(0.25f)});
  ASSERT_EQ(constants.size(), 1u);
  EXPECT_EQ(constants[0].code, vx::MSG_SET_PIXEL_SHADER_CONSTANT);
  // The engine is still recorded but has left the frame, so the next constant goes nowhere.
  engine->LeaveFrame();
  Act(kActPixelConstant + kOneFloat, {Text("v"), Float(0.25f)});
  EXPECT_EQ(constants.size(), 1u) << "an engine that left the frame gets nothing";
}

// ---------------------------------------------------------------- the forms

TEST_F(ShaderConstantsTest, EveryFormSendsItsValuesWithTheCodeOfItsShader) {
  // One callback records the engine and handle for every case below.
  Callback(engine->rd(), kHandle, 0, 0);
  float matrix[16];
  // Quarters are exact in float, so the sent values can be compared with equality.
  for (int i = 0; i < 16; ++i) matrix[i] = float(i) / 4;
  struct Case {
    int form;
    std::vector<Param> values;
    std::vector<float> want;
  } cases[] = {
      {kOneFloat, {Float(0.5f)}, {0.5f}},
      {kTwoFloats, {Float(1.5f), Float(-2.0f)}, {1.5f, -2.0f}},
      {kThreeFloats, {Float(1), Float(2), Float(3)}, {1, 2, 3}},
      {kFourFloats, {Float(1), Float(2), Float(3), Float(-4)}, {1, 2, 3, -4}},
      {kMatrixString, {Text("0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15")},
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {kMatrixAddress, {Int(int32_t(vx::Word(matrix)))}, std::vector<float>(matrix, matrix + 16)},
      {kCustom, {Text("10.01,7.33,8,11.12")}, {10.01f, 7.33f, 8.0f, 11.12f}},
  };
  // Each case runs for both shaders. Only the message code should differ.
  for (bool pixel : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(pixel ? "pixel" : "vertex") + " form " + std::to_string(c.form));
      // Cleared before each action, so constants[0] is always this action's constant.
      constants.clear();
      // A different name per form, to check that the name is carried through.
      std::vector<Param> params = {Text("name" + std::to_string(c.form))};
      params.insert(params.end(), c.values.begin(), c.values.end());
      Act((pixel ? kActPixelConstant : kActVertexConstant) + c.form, params);
      EXPECT_EQ(frame.lastUnfetched, 0);
      ASSERT_EQ(constants.size(), 1u);
      EXPECT_EQ(constants[0].code, pixel ? vx::MSG_SET_PIXEL_SHADER_CONSTANT : vx::MSG_SET_VERTEX_SHADER_CONSTANT);
      EXPECT_EQ(constants[0].name, "name" + std::to_string(c.form));
      EXPECT_EQ(constants[0].handle, uint32_t(kHandle));
      EXPECT_EQ(constants[0].count, int32_t(c.want.size()));
      EXPECT_EQ(constants[0].values, c.want);
    }
  }
  constants.clear();
  // The address form hands the engine the matrix's own address as valuesWord, not a copy of the
  // values.
  Act(kActVertexConstant + kMatrixAddress, {Text("m"), Int(int32_t(vx::Word(matrix)))});
  EXPECT_EQ(constants.at(0).valuesWord, vx::Word(matrix)) << "the address itself, not a copy";
}

TEST_F(ShaderConstantsTest, CustomTextsAreCutAtEveryComma) {
  Callback(engine->rd(), kHandle, 0, 0);
  struct Case {
    const char* text;
    std::vector<float> want;
  } cases[] = {
      {"10.01,7.33,8,11.12", {10.01f, 7.33f, 8.0f, 11.12f}},
      {"", {}},
      {"2.5", {2.5f}},
      {"1,,2", {1, 0, 2}},
      {"1,2,", {1, 2}},
      {",1", {0, 1}},
      {" 3x", {3}},
      {",,,", {0, 0, 0}},
      {"abc, -1.5e2 ,0x10", {0, -150, 16}},
      {"1.5,2", {1.5f, 2}},
      {"1e400,-1e400", {INFINITY, -INFINITY}},
      {"1e39,1e-50", {INFINITY, 0}},  // beyond float32: narrowed as the processor narrows
      {" ", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    constants.clear();
    Act(kActVertexConstant + kCustom, {Text("c"), Text(c.text)});
    ASSERT_EQ(constants.size(), 1u) << "a Custom text always sends, an empty one with count 0";
    EXPECT_EQ(constants[0].count, int32_t(c.want.size()));
    EXPECT_EQ(constants[0].values, c.want);
  }
  constants.clear();
  // A null text sends like the empty text: one constant with count 0.
  Act(kActPixelConstant + kCustom, {Text("c"), NullText()});
  ASSERT_EQ(constants.size(), 1u);
  EXPECT_EQ(constants[0].count, 0);
  constants.clear();
  // 100000 commas give 100000 zero values. The count has no cap short of that.
  const std::string many(100000, ',');
  Act(kActPixelConstant + kCustom, {Text("c"), Text(many)});
  ASSERT_EQ(constants.size(), 1u);
  EXPECT_EQ(constants[0].count, 100000);
}

TEST_F(ShaderConstantsTest, MatrixTextsSendExactlySixteenValuesOrNothing) {
  Callback(engine->rd(), kHandle, 0, 0);
  // Builds "1,2,...,n" followed by the tail, for example numbers(3, ",") gives "1,2,3,".
  auto numbers = [](int n, const char* tail = "") {
    std::string text;
    for (int i = 0; i < n; ++i) text += (i ? "," : "") + std::to_string(i + 1);
    return text + tail;
  };
  std::vector<float> sixteen;
  for (int i = 0; i < 16; ++i) sixteen.push_back(float(i + 1));
  struct Case {
    std::string text;
    bool sent;
  } cases[] = {
      {numbers(16), true}, {numbers(15), false}, {numbers(17), true}, {numbers(16, ","), true},
      {"5", false},        {"", false},          {numbers(15, ","), false},
      {numbers(16, ",,,,,garbage"), true},
  };
  for (bool pixel : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      constants.clear();
      Act((pixel ? kActPixelConstant : kActVertexConstant) + kMatrixString, {Text("m"), Text(c.text)});
      EXPECT_EQ(frame.lastUnfetched, 0);
      ASSERT_EQ(constants.size(), c.sent ? 1u : 0u);
      if (c.sent) {
        EXPECT_EQ(constants[0].count, 16);
        EXPECT_EQ(constants[0].values, sixteen) << "the first sixteen, in order";
      }
    }
  }
}

// Address 0 is never dereferenced or sent, for either shader.
TEST_F(ShaderConstantsTest, AMatrixAtAddressZeroIsNotSent) {
  Callback(engine->rd(), kHandle, 0, 0);
  Act(kActVertexConstant + kMatrixAddress, {Text("m"), Int(0)});
  Act(kActPixelConstant + kMatrixAddress, {Text("m"), Int(0)});
  EXPECT_TRUE(constants.empty());
}

// The engine calls back while it handles a message of its own; the events of condition 0 send
// constants to it from inside that call, and everything unwinds in order.
TEST_F(ShaderConstantsTest, TheEngineCanCallBackFromInsideAMessage) {
  // The events send only while condition 0 holds for material 0, the material this callback
  // records.
  frame.OnRaise(rd, kCondShaderConstants, [&] {
    rd->flags |= kRaisedByHost;
    if (frame.Condition(lib, rd, kCondShaderConstants, {Int(0)}) == 1)
      Act(kActPixelConstant + kCustom, {Text("tint"), Text("1,0.5")});
    rd->flags &= uint16_t(~kRaisedByHost);
    return 1;
  });
  // While handling MSG_IMAGE_DELETED, the engine calls back with node 42, so the raise and the
  // send happen inside the outer message.
  engine->handlers[vx::MSG_IMAGE_DELETED] = [&](const vx::EngineMessageBlock&, vx::EngineMessageBlock*) {
    Callback(engine->rd(), kHandle, 0, 42);
  };
  // A small 2×2 image in the test file system for both loads.
  Tavrel().files["a.vxpi"] = EncodeTestImage(2, 2);
  // Loading slot 0 twice; the codes below show that only the second load sends a message,
  // MSG_IMAGE_DELETED, and that is where the callback fires.
  Act(kActLoadFile[0], {Int(0), Text("a.vxpi"), Int(engine->fixedValue())});
  Act(kActLoadFile[0], {Int(0), Text("a.vxpi"), Int(engine->fixedValue())});
  ASSERT_EQ(constants.size(), 1u);
  EXPECT_EQ(constants[0].values, (std::vector<float>{1.0f, 0.5f}));
  // The outer message is recorded before the constant sent from inside its handler.
  EXPECT_EQ(engine->codes(), (std::vector<int32_t>{vx::MSG_IMAGE_DELETED, vx::MSG_SET_PIXEL_SHADER_CONSTANT}));
  EXPECT_EQ(Expr(kExprCallbackNode), 42);
  // After everything unwinds, the second load still leaves an image in slot 0.
  EXPECT_NE(M(0).ImageId[0], 0);
}

}  // namespace
