# The news file reader: the document, its values and the step's count, version and entries.
zanto_add_fuzzer(news_fuzz NewsFuzz.cpp)
target_link_libraries(news_fuzz PRIVATE zanto_app)
