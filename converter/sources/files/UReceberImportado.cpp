/*
 * Turns a source title into a receivable document with one instalment, after confirming that its
 * client exists in the target. ComParcelaUnica fills the document, looks up the client through
 * ClienteExistente, and only then builds and adds the instalment.
 */
#include "converter/sources/files/UReceberImportado.h"

#include "converter/engine/UClienteVorn.h"
#include "converter/engine/UContaReceberVorn.h"
#include "foundation/DovExceptions.h"
#include "platform/SysUtils.h"

#include <memory>

namespace UReceberImportado {

TClienteRec ClienteExistente(int32_t idCliente) {
    TClienteRec cliente;
    if (!UClienteVorn::BuscaPessoa(idCliente, cliente)) {
        throw DovException(SysUtils::Format("Cliente %d não encontrado!", {idCliente}));
    }
    return cliente;
}

void ComParcelaUnica(UContaReceberVorn::TContaReceber& conta, const TTitulo& titulo) {
    conta.IdCliente = titulo.IdCliente;
    conta.Documento = titulo.Documento;
    conta.Complemento = "Importação";
    conta.Emissao = titulo.Emissao;
    conta.Valor = titulo.Valor;
    conta.QtdeParcela = 1;
    conta.Origem = "IMP";

    // Throws when the client is missing. The document's fields are already set by then, but it has
    // gained no instalment, so the caller should not go on to save it.
    const TClienteRec cliente = ClienteExistente(titulo.IdCliente);

    std::unique_ptr<TParcelaReceber> parcela = TParcelaReceber::Create();
    parcela->Documento = conta.Documento;
    parcela->Emissao = conta.Emissao;
    parcela->Valor = conta.Valor;
    parcela->IdTipoDocumento = 1;
    parcela->QtdeParcela = 1;
    parcela->Parcela = 1;
    parcela->Vencimento = titulo.Vencimento;
    parcela->IdCliente = cliente.Id;
    parcela->Cliente = cliente.Nome;
    parcela->UltimoRecebimento = titulo.UltimoRecebimento;
    parcela->ValorBaixado = titulo.ValorBaixado;
    // Tests whether a value was given, not its amount: a pending value of 0 is still copied, and
    // without one the instalment keeps what Create gave it.
    if (titulo.ValorPendente) {
        parcela->ValorPendente = *titulo.ValorPendente;
    }
    conta.GetParcelas().Adiciona(parcela);
}

}  // namespace UReceberImportado
