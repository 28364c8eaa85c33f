/*
 * Turns a source title into a receivable with one instalment and looks clients up in the target.
 * ComParcelaUnica fills the document first, because ParcelaUnica copies number, issue, value and
 * client from it, then completes the instalment and appends it. The look-ups here report an absent
 * client as id 0 or an empty name and leave the refusal to others.
 */
#include "converter/sources/leitura/UReceberImportado.h"

#include "converter/engine/UContaReceberVorn.h"
#include "foundation/DovFirebird.h"
#include "platform/Variant.h"

#include <utility>

namespace UReceberImportado {

std::string NomeCliente(int32_t idCliente) {
    return VarToStr(SelectValueParams("SELECT Nome FROM TRecCliente WHERE IdCliente = ?", {Variant(idCliente)}));
}

TClienteMatricula ClientePorMatricula(const std::string& matricula) {
    TClienteMatricula cliente;
    Variant id = SelectValueParams("SELECT FIRST 1 IdCliente FROM TRecCliente WHERE Matricula = ? ORDER BY IdCliente",
                                   {Variant(matricula)});
    if (!id.IsNullOrEmpty()) {
        cliente.IdCliente = int32_t(id.AsInteger());
        cliente.Nome = NomeCliente(cliente.IdCliente);
    }
    return cliente;
}

std::pair<int32_t, std::string> BuscaCliente(int32_t idCliente) {
    std::string nome = NomeCliente(idCliente);
    // The name is the only evidence of the client, so one stored with an empty name counts as
    // absent too.
    if (nome.empty()) {
        return {0, ""};
    }
    return {idCliente, std::move(nome)};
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

void ComParcelaUnica(UContaReceberVorn::TContaReceber& conta, const TTitulo& titulo) {
    conta.IdCliente = titulo.IdCliente;
    conta.Documento = titulo.Documento;
    conta.Complemento = "Importação";
    conta.Emissao = titulo.Emissao;
    conta.Valor = titulo.Valor;
    conta.QtdeParcela = 1;
    conta.Origem = "IMP";

    // Needs the IdCliente set above; a client the target lacks fails here, before an instalment is
    // attached.
    const TClienteRec& cliente = conta.ClienteDestino();

    std::unique_ptr<TParcelaReceber> parcela =
        ParcelaUnica(conta, titulo.Vencimento, titulo.UltimoRecebimento, cliente.Nome);
    parcela->ValorBaixado = titulo.ValorBaixado;
    // A pending value of 0 is still copied; only an absent one leaves the field as Create made it.
    if (titulo.ValorPendente) {
        parcela->ValorPendente = *titulo.ValorPendente;
    }
    Adiciona(conta, std::move(parcela));
}

}  // namespace UReceberImportado
