/*
 * Creates a client reader for each source row, loads it and saves it, with one second attempt
 * after a validation error. Loading and both saves share the outer try, so a failure in any of
 * them is reported for that row.
 */
#include "converter/engine/UImportClientes.h"

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UImportReceber.h"
#include "domain/masterdata/UCliente.h"
#include "foundation/DovActiveRecord.h"
#include "foundation/DovExceptions.h"
#include "platform/DateTime.h"

#include <memory>

namespace {

// A new reader object of the implementation's class, which must be a client.
std::unique_ptr<TCliente> criaLeitor(TClasseLeitor classe) {
    auto* classeRegistro = dynamic_cast<const TActiveRecordClassInfo*>(classe);
    // The cast gives null both for no class and for one that is not a record class; the message
    // below tells the two apart.
    if (classeRegistro == nullptr || !classeRegistro->InheritsFrom(TCliente::ClassInfo())) {
        throw DovException("A classe " + (classe ? classe->ClassName() : std::string("(nenhuma)")) +
                           " não é um leitor de clientes");
    }
    std::unique_ptr<TActiveRecord> registro = classeRegistro->Create();
    // InheritsFrom has proved the type, so the static_cast holds; release hands the object to the
    // new pointer.
    return std::unique_ptr<TCliente>(static_cast<TCliente*>(registro.release()));
}

}  // namespace

std::vector<std::string> TImportClientes::ComandosLimpeza() const { return {"DELETE FROM TGerPessoa"}; }

std::vector<ULimpeza::TDependencia> TImportClientes::DependenciasLimpeza() const {
    return {{"ADQUIRENTE_IDCLIENTE_FK", TImportReceber::Descricao()}};
}

void TImportClientes::ImportarRegistro(TMemDataSet& dataSet) {
    std::unique_ptr<TCliente> cliente = criaLeitor(ClasseLeitor);
    // The source connection must be set before the load, since a reader may query it there.
    if (auto* leitor = dynamic_cast<UClienteVorn::TCliente*>(cliente.get())) {
        leitor->ConexaoOrigem = ConexaoOrigem;
    }
    try {
        cliente->LoadFromDataSet(dataSet);
        // Only EValidationError earns the second save; other errors, and a failure of that second
        // save, go to the outer catch.
        try {
            cliente->Save();
        } catch (const EValidationError&) {
            cliente->RG = TRG{"", "", SysUtils::Now()};
            cliente->SetRGIE("");
            cliente->Save();
        }
    } catch (const std::exception& e) {
        RecusaRegistro("Cliente: ", std::to_string(cliente->IdCliente), e);
    }
}
