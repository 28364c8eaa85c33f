/*
 * Builds the one instalment of a receivable from a document already read, and adds it to that
 * document's list. The values are copied when ParcelaUnica runs, so the document's number, issue,
 * value and client must be set before the call.
 */
#include "converter/sources/files/UParcelaUnicaReceber.h"

#include "foundation/DovFirebird.h"
#include "platform/Variant.h"

#include <utility>

namespace UParcelaUnicaReceber {

// The id is bound as a parameter, and VarToStr turns a null result into an empty string.
std::string NomeCliente(int32_t idCliente) {
    return VarToStr(SelectValueParams("SELECT Nome FROM TRecCliente WHERE IdCliente = ?", {Variant(idCliente)}));
}

std::unique_ptr<TParcelaReceber> ParcelaUnica(const TContaReceber& documento, TDateTime vencimento,
                                              TDateTime ultimoRecebimento, std::string cliente) {
    auto parcela = TParcelaReceber::Create();
    parcela->Documento = documento.Documento;
    parcela->IdTipoDocumento = 1;
    parcela->QtdeParcela = 1;
    parcela->Parcela = 1;
    parcela->Emissao = documento.Emissao;
    parcela->UltimoRecebimento = ultimoRecebimento;
    parcela->Vencimento = vencimento;
    parcela->Valor = documento.Valor;
    parcela->IdCliente = documento.IdCliente;
    parcela->Cliente = std::move(cliente);
    return parcela;
}

void Adiciona(TContaReceber& documento, std::unique_ptr<TParcelaReceber> parcela) {
    documento.GetParcelas().Adiciona(parcela);
}

}  // namespace UParcelaUnicaReceber
