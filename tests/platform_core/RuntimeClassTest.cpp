#include "platform/core/RuntimeClass.h"

#include <gtest/gtest.h>

namespace {

class Base : public plat::Object {
public:
    static const plat::RuntimeClass* Class()
    {
        static const auto cls = plat::RuntimeClass::Make<Base>("TestBase", 1, plat::Object::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};

class Derived : public Base {
public:
    static const plat::RuntimeClass* Class()
    {
        static const auto cls = plat::RuntimeClass::Make<Derived>("TestDerived", 1, Base::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};

} // namespace

TEST(RuntimeClass, CreatesByNameAndTestsKind)
{
    ASSERT_TRUE(plat::RuntimeClass::Register(Base::Class()));
    ASSERT_TRUE(plat::RuntimeClass::Register(Derived::Class()));
    EXPECT_TRUE(plat::RuntimeClass::Register(Derived::Class()));

    const plat::RuntimeClass* cls = plat::RuntimeClass::FromName("TestDerived");
    ASSERT_EQ(cls, Derived::Class());
    auto object = cls->CreateObject();
    ASSERT_TRUE(object);
    EXPECT_TRUE(object->IsKindOf(Base::Class()));
    EXPECT_TRUE(object->IsKindOf(plat::Object::Class()));
    EXPECT_NE(plat::DynamicDowncast<Derived>(object.get()), nullptr);

    Base base;
    EXPECT_FALSE(base.IsKindOf(Derived::Class()));
    EXPECT_EQ(plat::DynamicDowncast<Derived>(&base), nullptr);
    EXPECT_EQ(plat::RuntimeClass::FromName("NoSuchClass"), nullptr);
}
