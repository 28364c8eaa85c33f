/*
 * Four imports share one template that makes a reader record, fills it from the source row and
 * saves it. Each routine supplies just the record type, the message prefix, the call that fills
 * the record and the field that identifies it. The emptying commands come from the records' own
 * units, and nothing is kept here between rows.
 */
#include "converter/engine/UImportPedidos.h"

#include "converter/engine/UComissionadoVorn.h"
#include "converter/engine/UOrdemServicoTiposVorn.h"
#include "converter/engine/UOrdemServicoVorn.h"
#include "converter/engine/UPedidoVorn.h"
#include "converter/engine/URecusaLinha.h"

#include <memory>

namespace {

// The standard row: the reader made and filled (a value it cannot read
// refuses the row with the prefix and the key, its other failures pass
// unchanged), then saved (its failures refuse the row with the prefix and
// the key).
template <class TRegistro, class TCarrega, class TChave>
void importa(TRotinaImportacao& rotina, TMemDataSet& dataSet, std::string_view prefixo, TCarrega carrega,
             TChave chave) {
    // TRegistro appears in no parameter, so each caller has to name it. The record lives for this
    // one row and is freed on every way out, exceptions included.
    std::unique_ptr<TRegistro> registro = TRegistro::Cria(rotina.ClasseLeitor, rotina.ConexaoOrigem);
    // The key is passed as a function because the record has no id from the row until carrega has
    // run.
    LeRegistro(prefixo, [&] { return std::to_string(chave(*registro)); }, [&] { carrega(*registro, dataSet); });
    try {
        registro->Save();
    } catch (const std::exception& e) {
        // Read after the failed save, from the same record: an object whose IdObjeto is 12 is
        // refused with "Objeto: " and "12".
        RecusaRegistro(prefixo, std::to_string(chave(*registro)), e);
    }
}

}  // namespace

std::vector<std::string> TImportComissionado::ComandosLimpeza() const {
    return UComissionadoVorn::ComandosLimpaComissionados();
}

void TImportComissionado::ImportarRegistro(TMemDataSet& dataSet) {
    importa<TComissionadoVorn>(
        *this, dataSet, "Commisionado: ", [](TComissionadoVorn& c, TMemDataSet& ds) { c.LoadFromDataSet(ds); },
        [](const TComissionadoVorn& c) { return c.IdComissionado; });
}

std::vector<std::string> TImportObjetos::ComandosLimpeza() const {
    return UOrdemServicoTiposVorn::ComandosLimpaObjetosOS();
}

void TImportObjetos::ImportarRegistro(TMemDataSet& dataSet) {
    importa<TObjetoOSVorn>(
        *this, dataSet, "Objeto: ", [](TObjetoOSVorn& o, TMemDataSet& ds) { o.LoadFromDataSet(ds); },
        [](const TObjetoOSVorn& o) { return o.IdObjeto; });
}

std::vector<std::string> TImportOrdemServico::ComandosLimpeza() const {
    return UOrdemServicoVorn::ComandosLimpaOrdensServico();
}

void TImportOrdemServico::ImportarRegistro(TMemDataSet& dataSet) {
    using UOrdemServicoVorn::TOrdemServico;
    // Service orders and sales orders are filled by CarregaOrigem, while sellers and objects use
    // LoadFromDataSet; the template accepts either because the caller passes the filling step.
    importa<TOrdemServico>(
        *this, dataSet, "Ordem Serviço: ", [](TOrdemServico& o, TMemDataSet& ds) { o.CarregaOrigem(ds); },
        [](const TOrdemServico& o) { return o.IdOrdem; });
}

std::vector<std::string> TImportPedidoVenda::ComandosLimpeza() const { return UPedidoVorn::ComandosLimpaPedidos(); }

void TImportPedidoVenda::ImportarRegistro(TMemDataSet& dataSet) {
    importa<UPedidoVorn::TPedido>(
        *this, dataSet, "Pedido Venda: ", [](UPedidoVorn::TPedido& p, TMemDataSet& ds) { p.CarregaOrigem(ds); },
        [](const UPedidoVorn::TPedido& p) { return p.IdPedido; });
}
