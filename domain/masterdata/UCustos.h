#pragma once
// The costs of a product: replacement (Reposicao), invoice (Nota) and
// factory (Fabrica) cost, each as current, previous, current average and
// previous average, kept in twelve columns of the product's TEstProduto
// row. The product record owns one TCustos; order items keep a plain cost
// snapshot (TCustoProduto).

#include "foundation/DovPersistent.h"
#include "foundation/DovTableRecord.h"

#include <cstdint>

// One cost group.
class TCusto : public TPersistent {
    DOV_CLASS(TCusto, TPersistent)
public:
    double Atual = 0;
    double Anterior = 0;
    double MedioAtual = 0;
    double MedioAnterior = 0;

    void Limpa();
    void AssignTo(TCusto& dest) const;
};

class TCustos : public TTableRecord<TCustos> {
    DOV_ACTIVE_RECORD(TCustos, TTableRecord<TCustos>)
public:
    TCusto Reposicao;
    TCusto Nota;
    TCusto Fabrica;
    // The product row the costs are written to; Load does not set it, the
    // owner does before saving.
    int32_t IdProduto = 0;
    // Working values of the product record, which sets and reads them: the
    // unit's factor first.
    int32_t IdAuxiliar = 0;
    double Fator = 0;
    double ValorAuxiliar = 0;
    bool IndicadorAuxiliar = false;

    // The twelve cost columns; IdProduto is the condition of the update.
    static const TRecordSchema<TCustos>& Schema();

    // Editing; the costs of the product's row when there is one (nothing
    // changes and nothing is raised when there is none).
    void Load(int idProduto) override;
    // In every state an UPDATE of the twelve columns of the row of
    // IdProduto (none when it matches no row); no validation.
    bool Save() override;
    // IdProduto, the working values but the flag, and the three groups.
    void AssignTo(TActiveRecord& dest) const override;

    // The three groups zeroed and ValorAuxiliar 0.
    void Limpa();
};

// The cost snapshot an order item keeps: two integers and seven values.
class TCustoProduto : public TPersistent {
    DOV_CLASS(TCustoProduto, TPersistent)
public:
    int32_t IdProduto = 0;
    int32_t IdCarga = 0;
    double FabricaAtual = 0;
    double FabricaMedioAtual = 0;
    double NotaAtual = 0;
    double NotaMedioAtual = 0;
    double ReposicaoAtual = 0;
    double ReposicaoMedioAtual = 0;
    double CargaOperacional = 0;

    // All nine values into dest; a destination of another class raises
    // EConvertError "Invalid class typecast".
    void AssignTo(TPersistent& dest) const;
};
