#pragma once
// Product classes (TEstClasse): a tree of classes (IdClassePai 0 for a
// root) with price adjustment, discount, margin and commission settings,
// the add-ons of its products as an id list, and an optional commission
// grid per seller.

#include "domain/masterdata/UComplementoProduto.h"
#include "domain/masterdata/UGradeDeComissao.h"
#include "foundation/DovTableRecord.h"
#include "platform/Currency.h"

#include <cstdint>
#include <memory>
#include <string>

class TClasseProduto : public TTableRecord<TClasseProduto> {
    DOV_ACTIVE_RECORD(TClasseProduto, TTableRecord<TClasseProduto>)
public:
    int32_t IdClasse = 0;
    std::string Descricao;
    bool Ajuste = false;
    Currency AjustePercentual;
    bool Desconto = false;
    Currency DescontoPercentual;
    double MargemLucro = 0;
    bool Monitorado = false;
    int32_t Imagem = -1;  // -1: no image
    bool Mobile = false;
    bool ComissaoEspecial = false;
    int32_t IdClassePai = 0;  // 0: a root class (NULL in the table)
    double ComissaoPrazo = 0;  // percent
    double ComissaoVista = 0;  // percent
    std::string IdsComplementos;

    ~TClasseProduto() override;

    // The row's columns, IdClasse the key. Flags are "S"/"N"; ComissaoVista,
    // ComissaoPrazo and MargemLucro are read as money (four decimals);
    // IdsComplementos is written only while the add-on list exists.
    static const TRecordSchema<TClasseProduto>& Schema();

    void Initialize() override;
    // Nothing for the id held; 0: Limpa; else the row of the id, or
    // ERecordNotFound "Classe não encontrada! (ID: <id>)". The state does
    // not change.
    void Load(int id) override;
    // Validation (its answer not used); inserting: a new IdClasse (highest
    // plus one, drawn again once when another writer took it meanwhile) and
    // an INSERT; any other state: an UPDATE by IdClasse. Then
    // the commission grid, when it was made, replaces the class's rows of
    // the current company.
    bool Save() override;
    // Every field but IdsComplementos; the commission grid and the add-on
    // list when the source has them.
    void AssignTo(TActiveRecord& dest) const override;
    // IdClasse in three digits, "-", Descricao.
    std::string ToString() const override;
    void AdicionaCampos(TQueryBuilder& builder) override;

    // IdClassePai 0, Imagem -1, Mobile true; the grid is dropped (the next
    // use loads it again).
    virtual void Limpa();

    // Made and loaded for IdClasse on first use.
    TGradeDeComissaoPorClasse& GradeDeComissao();
    bool TemGradeDeComissao() const { return FGrade != nullptr; }
    // Made from IdsComplementos on first use.
    TComplementosProduto& Complementos();
    bool TemComplementos() const { return FComplementos != nullptr; }

private:
    std::unique_ptr<TGradeDeComissaoPorClasse> FGrade;
    std::unique_ptr<TComplementosProduto> FComplementos;
};

// The id of the class whose description equals the upper-cased text; 1
// when there is none.
int IdClassePorDescricao(const std::string& descricao);
