#pragma once
// The imports of the product classification: groups, sub-groups, brands
// and classes. Each source row becomes one record through the
// implementation's reader; a row whose save fails is reported as
// "<entity>: <id> Mensagem: <message>".

#include "converter/engine/URotinaImportacao.h"

#include <string>
#include <vector>

class TImportGrupos : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportGrupos)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Grupos"; }
    // The products first, then sub-groups and groups.
    std::vector<std::string> ComandosLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
};

class TImportSubGrupos : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportSubGrupos)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Sub-Grupos"; }
    // The products first, then the sub-groups.
    std::vector<std::string> ComandosLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
};

class TImportMarcas : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportMarcas)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Marcas"; }
    // The products and their movements, then the brands.
    std::vector<std::string> ComandosLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
};

class TImportClasses : public TRotinaImportacao {
    ROTINA_IMPORTACAO(TImportClasses)
public:
    using TRotinaImportacao::TRotinaImportacao;
    static std::string Descricao() { return "Classes"; }
    // "DELETE FROM TEstClasse".
    std::vector<std::string> ComandosLimpeza() const override;
    void ImportarRegistro(TMemDataSet& dataSet) override;
};
