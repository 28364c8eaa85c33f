#pragma once
// Making a routine's reader object: an object of the implementation's
// reader class, which must be a descendant of the record the routine
// writes.

#include "converter/engine/URotinaImportacao.h"
#include "foundation/DovActiveRecord.h"
#include "foundation/DovExceptions.h"

#include <memory>
#include <string>
#include <string_view>

namespace ULeitorImportacao {

// A new object of the reader class, initialised; a class that is not a T
// (or one that cannot be made) raises DovException "A classe X não é um
// leitor de <entidade>".
template <class T>
std::unique_ptr<T> Cria(TClasseLeitor classe, std::string_view entidade) {
    auto* classeRegistro = dynamic_cast<const TActiveRecordClassInfo*>(classe);
    std::unique_ptr<TActiveRecord> registro;
    if (classeRegistro != nullptr && classeRegistro->InheritsFrom(T::ClassInfo())) {
        registro = classeRegistro->Create();
    }
    if (!registro) {
        throw DovException("A classe " + (classe ? classe->ClassName() : std::string("(nenhuma)")) +
                           " não é um leitor de " + std::string(entidade));
    }
    return std::unique_ptr<T>(static_cast<T*>(registro.release()));
}

}  // namespace ULeitorImportacao
