#pragma once
// Shared by the update-service client's tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "service/pravik.h"

// Every test runs between pravik_init and pravik_clean.
class PravikTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pravik_init(), 0); }
    void TearDown() override { pravik_clean(); }
};

struct PravikFree {
    void operator()(void* block) const { pravik_free(block); }
};
using PravikText = std::unique_ptr<char, PravikFree>;

inline std::string DumpText()
{
    PravikText dump(pravik_ErrorStack_dump());
    return dump ? dump.get() : "";
}

// The stack's elements, newest first.
inline std::vector<const pravik_ErrorElement*> StackElements()
{
    std::vector<const pravik_ErrorElement*> elements;
    const pravik_ErrorStack* stack = pravik_getErrorStack();
    for (const pravik_ErrorElement* e = stack->head->next; e != stack->tail; e = e->next)
        elements.push_back(e);
    return elements;
}
