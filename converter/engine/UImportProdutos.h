#pragma once
// The products import, with each product's opening stock, and the import
// of the components of composed products.
//
// A product row is written through the implementation's reader (a
// descendant of UProdutoVorn::TProduto); a product whose barcode the target
// already holds is passed over without a trace (counted as passed over, not
// as written); a failure is reported as
// "Produto: <id> Mensagem: ..." (the source's code in place of the id
// when the reader keeps it). A product naming a supplier the target
// lacks is written once more without the supplier. A product whose
// source code (UCodigoOrigem) the target holds already is refused naming
// both products.

#include "converter/engine/URotinaImportacao.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace UProdutoVorn {
class TProduto;
}

class TImportProdutos : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportProdutos)
public:
    using TRotinaImportacao::TRotinaImportacao;

    static std::string Descricao() { return "Produtos"; }
    // The pre-steps, then both inventory ids 0.
    void Iniciar() override;
    // The product clean-up.
    std::vector<std::string> ComandosLimpeza() const override;
    std::string TabelaImportada() const override { return "TEstProduto"; }
    void ImportarRegistro(TMemDataSet& dataSet) override;

    // The opening stock of stock place 1 (with "Gravar Estoque" on and a
    // stock above 0): one inventory movement.
    virtual void GravaEstoque(UProdutoVorn::TProduto& produto);
    // The same for the fiscal stock place 99.
    virtual void GravaEstoqueFiscal(UProdutoVorn::TProduto& produto);
    // After the product and its stock: nothing here; source systems write
    // extra data of the row.
    virtual void DepoisDeGravar(UProdutoVorn::TProduto& produto, TMemDataSet& dataSet) {}

protected:
    // The IdInventario of the opening movements of places 1 and 99.
    int IdInventario = 0;
    int IdInventarioFiscal = 0;

private:
    // The code as read of each kept code written in this import, so that a
    // refused repetition names the row the code was first read from.
    std::unordered_map<std::string, std::string> FCodigosLidos;
    void gravaProduto(UProdutoVorn::TProduto& produto, TMemDataSet& dataSet);
    void gravaEstoqueInicial(UProdutoVorn::TProduto& produto, double quantidade, int idInventario, int idAlmox);
};

class TImportComposicaoProdutos : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportComposicaoProdutos)
public:
    using TRotinaImportacao::TRotinaImportacao;

    static std::string Descricao() { return "Composição de Produtos"; }
    // "Delete From TEstProdutoComposicao".
    std::vector<std::string> ComandosLimpeza() const override;
    // Marks the composed product (source column "CodigoProdutoEngenharia")
    // as composed, then writes the component row; failures pass unchanged.
    void ImportarRegistro(TMemDataSet& dataSet) override;
};
