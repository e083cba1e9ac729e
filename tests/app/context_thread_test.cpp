#include "src/app/context_thread.hpp"

#include <pthread.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace varnu {
namespace {

TEST(ContextThread, BuildsTheContextOnAThreadWithAnEightMebibyteStack) {
  std::size_t stack_size = 0;
  bool on_other_thread = false;
  const pthread_t caller = pthread_self();
  auto context = build_on_context_thread([&] {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
    on_other_thread = !pthread_equal(caller, pthread_self());
    shell::AppContext built;
    built.product_name = "Varnu";
    return built;
  });
  ASSERT_TRUE(context.has_value());
  EXPECT_EQ(context->product_name, "Varnu");
  EXPECT_TRUE(on_other_thread);
  EXPECT_EQ(stack_size, 8u * 1024 * 1024);
}

TEST(ContextThread, ABuilderThatFailsEndsTheThreadWithoutAResult) {
  auto context = build_on_context_thread(
      []() -> shell::AppContext { throw std::runtime_error("out of memory"); });
  ASSERT_FALSE(context.has_value());
  EXPECT_EQ(context.error().kind, ContextThreadError::Kind::EndedWithoutResult);
}

}  // namespace
}  // namespace varnu
