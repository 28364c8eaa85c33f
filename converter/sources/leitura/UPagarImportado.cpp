/*
 * Fills in what imported payables have in common, builds the one instalment and finds the
 * supplier. ParcelaUnica copies Valor and Emissao from the document, so a reader must set both
 * before calling it.
 */
#include "converter/sources/leitura/UPagarImportado.h"

#include "converter/engine/UContaPagarVorn.h"
#include "domain/finance/UContaPagar.h"
#include "foundation/DovFirebird.h"
#include "platform/Variant.h"

namespace UPagarImportado {

void Importada(TContaPagarVorn& conta, int idTipoDespesa) {
    conta.Origem = UContaPagar::TOrigemContaPagar::Importacao;
    conta.IdTipo = 1;
    conta.SetIdTipoDespesa(idTipoDespesa);
    conta.QtdeParcela = 1;
}

std::unique_ptr<TParcelaAPagar> ParcelaUnica(const TContaPagar& conta, TDateTime vencimento) {
    std::unique_ptr<TParcelaAPagar> parcela = TParcelaAPagar::CreateVencimentoValor(vencimento, conta.Valor);
    parcela->Emissao = conta.Emissao;
    return parcela;
}

int IdFornecedorPorMatricula(const std::string& matricula) {
    // The ordering makes the lowest id win when several suppliers share the code, so repeated
    // look-ups agree.
    Variant id = SelectValueParams(
        "SELECT FIRST 1 IdFornecedor FROM TPagFornecedor WHERE Matricula = ? ORDER BY IdFornecedor", {Variant(matricula)});
    return id.IsNullOrEmpty() ? 0 : id.AsInteger();
}

}  // namespace UPagarImportado
