#pragma once
// Commission grids: per commissioned seller a cash and a term commission
// rate, kept for a product class (TEstClasseGradeComissao) or for a main
// product (TEstProdutoGradeComissao), per company. A grid is saved whole:
// the owner's rows of the current company are deleted and every line
// inserted again.

#include "foundation/DovActiveCollection.h"
#include "foundation/DovActiveRecord.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>
#include <string>

// One line of a grid.
class TComissaoDaGrade : public TActiveRecord {
    DOV_ACTIVE_RECORD(TComissaoDaGrade, TActiveRecord)
public:
    int32_t IdComissionado = 0;
    std::string Nome;  // the seller's name
    double ComissaoVista = 0;  // percent
    double ComissaoPrazo = 0;  // percent

    // IdComissionado, ComissaoVista, ComissaoPrazo, and Nome only when the
    // row has such a column.
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // The four fields into another line; any other destination raises
    // EConvertError.
    void AssignTo(TActiveRecord& dest) const override;
};

// A grid row as the tables keep it; IdDono is the class or the main
// product.
struct TLinhaGradeComissao {
    int32_t Empresa = 0;
    int32_t IdDono = 0;
    int32_t IdComissionado = 0;
    double AVista = 0;
    double APrazo = 0;
    std::string Usuario;

    static const TRecordSchema<TLinhaGradeComissao>& SchemaPorClasse();
    static const TRecordSchema<TLinhaGradeComissao>& SchemaPorProduto();
};

class TGradeDeComissao : public TActiveCollection {
    DOV_ACTIVE_COLLECTION(TGradeDeComissao, TActiveCollection)
public:
    // The IdClasse of a class grid, the IdProdutoPrincipal of a product grid.
    int32_t IdDono = 0;

    void Initialize() override;

    // Clear, then one line per row from the first row to the last
    // (whatever the current row).
    void LoadFromDataSet(TMemDataSet& dataSet) override;
    // Empties dataSet (giving it the four fields when it has none) and
    // appends one row per line: IdComissionado, Nome, ComissaoVista,
    // ComissaoPrazo.
    void SaveToDataSet(TMemDataSet& dataSet) override;
    // Assign also copies the owner id of another grid.
    void Assign(const TActiveCollection* source) override;

    TComissaoDaGrade* Item(int index) const { return TActiveCollection::Item<TComissaoDaGrade>(index); }
    TComissaoDaGrade& Adiciona(int32_t idComissionado, double vista, double prazo, const std::string& nome = {});

    // The class's lines of the current company whose seller exists in that
    // company, ordered by class; the owner id becomes the class of the
    // first row (unchanged when there is none).
    void CarregaPorClasse(int32_t idClasse);
    // The owner's rows of the current company deleted, then one row per
    // line, stamped with the acting user's name.
    void GravaPorClasse();
    void GravaPorProduto();

private:
    void grava(const TRecordSchema<TLinhaGradeComissao>& schema, const char* colunaDono);
};

class TGradeDeComissaoPorClasse : public TGradeDeComissao {
    DOV_ACTIVE_COLLECTION(TGradeDeComissaoPorClasse, TGradeDeComissao)
public:
    int32_t Reservado = 0;
};

class TGradeDeComissaoPorProduto : public TGradeDeComissao {
    DOV_ACTIVE_COLLECTION(TGradeDeComissaoPorProduto, TGradeDeComissao)
public:
    int32_t Reservado = 0;
};
