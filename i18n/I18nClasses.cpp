/*
 * Registers TTranslator so stored forms can create it under an owner and stream DllName (default
 * empty), IsUnicode (default true) and the OnMissingString event.
 */
#include "i18n/I18nClasses.h"

#include "i18n/TTranslator.h"

void RegisterI18nClasses(TClassRegistry& classes)
{
    using T = TTranslator;
    TClassInfo translator;
    translator.name = "TTranslator";
    translator.create = [](TComponent* owner) { return new T(owner); };
    translator.properties = {
        Published::String<T>("DllName", &T::DllName, &T::SetDllName, ""),
        Published::Boolean<T>("IsUnicode", &T::IsUnicode, &T::SetIsUnicode, true),
        Published::Event<T, void(TComponent*, int, WideString&)>("OnMissingString", &T::OnMissingString),
    };
    classes.Register(std::move(translator));
}
